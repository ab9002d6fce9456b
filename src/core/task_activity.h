#pragma once
// Counts the tasks that can make progress on their own. A driver on a pinned clock waits until
// the count is zero: every task then sleeps on the clock, waits in a queue, or has ended, and
// nothing more happens until time moves or the main thread answers.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace dw {

class TaskActivity {
 public:
  // A task counts from before its thread starts (the spawner enters for it) until it ends; a
  // waker enters for the task it wakes, so the count never dips while work is handed over.
  void enter();
  void leave();
  int runnable() const;

  // Runs main-thread work while waiting; returns whether it ran anything. `main_idle`, when
  // given, says whether no main-thread work is queued or running; it must take no lock. Without
  // it no task moves a clock on by itself (see alone()).
  void set_pump(std::function<bool()> pump, std::function<bool()> main_idle = nullptr);

  // Something a waiter may want to look at happened (work posted to the main thread, a reply):
  // wakes every waiter. A task leaving counts as such an event too.
  void notify();
  // The count of events so far; wait_event sleeps until it differs from `seen` or `until`.
  uint64_t events() const;
  void wait_event(uint64_t seen, std::chrono::steady_clock::time_point until);

  // Waits until no task can run, pumping meanwhile. False when `limit` of real time passed first
  // (a task is blocked on something neither time nor the main thread resolves).
  bool wait_idle(std::chrono::milliseconds limit = std::chrono::seconds(60));

  // Whether the calling task, counted here, is the only one that can run and the main thread has
  // nothing to do: until it sleeps, nothing else happens, so a waiter for idleness would only
  // take over what it could do itself.
  bool alone() const;

  // The activity the calling thread is counted in, or null.
  static TaskActivity* current();

  // Marks the calling thread as counted in `activity` while it lives.
  class Scope {
   public:
    explicit Scope(TaskActivity* activity);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TaskActivity* previous_;
  };

 private:
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  // Written under the mutex; read without it only to spin before blocking.
  std::atomic<int> runnable_ = 0;
  std::atomic<uint64_t> events_ = 0;
  std::function<bool()> pump_;
  std::function<bool()> main_idle_;
};

}  // namespace dw
