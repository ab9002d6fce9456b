#include "core/fair_mutex.h"

namespace dw {

void FairMutex::lock() {
  std::unique_lock lock(mutex_);
  if (!locked_ && queue_.empty()) {
    locked_ = true;
    return;
  }
  Waiter me;
  me.activity = TaskActivity::current();
  queue_.push_back(&me);
  // A queued task cannot run until the holder lets go, so it does not count as running.
  if (me.activity) me.activity->leave();
  cv_.wait(lock, [&me] { return me.granted; });
}

bool FairMutex::try_lock() {
  std::lock_guard lock(mutex_);
  if (locked_ || !queue_.empty()) return false;
  locked_ = true;
  return true;
}

void FairMutex::unlock() {
  std::lock_guard lock(mutex_);
  if (queue_.empty()) {
    locked_ = false;
    return;
  }
  // Handed straight to the first waiter: the lock never looks free to a late arrival.
  Waiter* next = queue_.front();
  queue_.pop_front();
  next->granted = true;
  if (next->activity) next->activity->enter();
  cv_.notify_all();
}

}  // namespace dw
