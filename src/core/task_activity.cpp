#include "core/task_activity.h"

#include "core/brief_spin.h"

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
  --runnable_;
  ++events_;
  idle_.notify_all();
}

void TaskActivity::notify() {
  std::lock_guard lock(mutex_);
  ++events_;
  idle_.notify_all();
}

uint64_t TaskActivity::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

void TaskActivity::wait_event(uint64_t seen, std::chrono::steady_clock::time_point until) {
  std::unique_lock lock(mutex_);
  idle_.wait_until(lock, until, [&] { return events_ != seen; });
}

int TaskActivity::runnable() const {
  std::lock_guard lock(mutex_);
  return runnable_;
}

void TaskActivity::set_pump(std::function<bool()> pump, std::function<bool()> main_idle) {
  std::lock_guard lock(mutex_);
  pump_ = std::move(pump);
  main_idle_ = std::move(main_idle);
}

bool TaskActivity::alone() const {
  std::lock_guard lock(mutex_);
  // Work is posted before its poster stops running, so a count of one (the caller) sees it.
  return runnable_ == 1 && main_idle_ && main_idle_();
}

bool TaskActivity::wait_idle(std::chrono::milliseconds limit) {
  const auto give_up = std::chrono::steady_clock::now() + limit;
  std::function<bool()> pump;
  {
    std::lock_guard lock(mutex_);
    pump = pump_;
  }
  for (;;) {
    // Read before pumping: an event after this point ends the wait below.
    const uint64_t seen = events();
    if (pump && pump()) continue;
    std::unique_lock lock(mutex_);
    if (runnable_ <= 0) {
      lock.unlock();
      // A task posts before it waits for the answer, so once nothing runs every post is queued.
      if (pump && pump()) continue;
      return true;
    }
    if (std::chrono::steady_clock::now() >= give_up) return false;
    // Posts notify, so a task that posts and keeps running wakes us too.
    lock.unlock();
    spin_briefly([&] { return events_.load() != seen || runnable_.load() <= 0; });
    lock.lock();
    idle_.wait_until(lock, give_up, [&] { return events_ != seen || runnable_ <= 0; });
  }
}

TaskActivity* TaskActivity::current() { return t_current; }

TaskActivity::Scope::Scope(TaskActivity* activity) : previous_(t_current) { t_current = activity; }

TaskActivity::Scope::~Scope() { t_current = previous_; }

}  // namespace dw
