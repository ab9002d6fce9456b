#include "core/task_activity.h"

namespace dw {

namespace {
thread_local TaskActivity* t_current = nullptr;
}

void TaskActivity::enter() {
  std::lock_guard lock(mutex_);
  ++runnable_;
}

void TaskActivity::leave() {
  std::lock_guard lock(mutex_);
  if (--runnable_ <= 0) idle_.notify_all();
}

int TaskActivity::runnable() const {
  std::lock_guard lock(mutex_);
  return runnable_;
}

void TaskActivity::set_pump(std::function<bool()> pump) {
  std::lock_guard lock(mutex_);
  pump_ = std::move(pump);
}

bool TaskActivity::wait_idle(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  std::function<bool()> pump;
  {
    std::lock_guard lock(mutex_);
    pump = pump_;
  }
  for (;;) {
    if (pump && pump()) continue;
    std::unique_lock lock(mutex_);
    if (runnable_ <= 0) {
      lock.unlock();
      // A task posts before it waits for the answer, so once nothing runs every post is queued.
      if (pump && pump()) continue;
      return true;
    }
    if (std::chrono::steady_clock::now() >= give_up) return false;
    // Short: a task that posts and keeps running does not wake us.
    idle_.wait_for(lock, std::chrono::milliseconds(2));
  }
}

TaskActivity* TaskActivity::current() { return t_current; }

TaskActivity::Scope::Scope(TaskActivity* activity) : previous_(t_current) { t_current = activity; }

TaskActivity::Scope::~Scope() { t_current = previous_; }

}  // namespace dw
