#pragma once
// A lock served in arrival order. The tracking loop holds the tracker for a whole pass; with a
// plain mutex it could take the lock back before a waiting command ever got it.
//
// Lock order: the tracker lock comes before the database lock. Never wait for a FairMutex while
// holding the database connection (release it first); copy data out before posting to the main
// thread or waiting on it.

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#include "core/task_activity.h"

namespace dw {

class FairMutex {
 public:
  void lock();
  void unlock();
  bool try_lock();

 private:
  struct Waiter {
    bool granted = false;
    TaskActivity* activity = nullptr;
  };
  std::mutex mutex_;
  std::condition_variable cv_;
  bool locked_ = false;
  std::deque<Waiter*> queue_;
};

// A value behind a FairMutex.
template <class T>
class FairLock {
 public:
  template <class... Args>
  explicit FairLock(Args&&... args) : value_(std::forward<Args>(args)...) {}

  class Guard {
   public:
    Guard(Guard&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    ~Guard() {
      if (owner_) owner_->mutex_.unlock();
    }
    T& operator*() const { return owner_->value_; }
    T* operator->() const { return &owner_->value_; }

   private:
    friend class FairLock;
    explicit Guard(FairLock* owner) : owner_(owner) {}
    FairLock* owner_;
  };

  Guard lock() {
    mutex_.lock();
    return Guard(this);
  }

 private:
  FairMutex mutex_;
  T value_;
};

}  // namespace dw
