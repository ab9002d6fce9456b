#pragma once
// A clock that moves only when told to, so loop, cooldown and midnight tests run in microseconds
// and give the same result every time.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "core/clock.h"
#include "core/task_activity.h"

namespace dw {

class ManualClock final : public Clock {
 public:
  // With an activity, the clock moves only while every task is idle: before it moves and after
  // each wake it waits for that.
  explicit ManualClock(DateTime start, TaskActivity* activity = nullptr,
                       MonoTime mono_start = MonoTime(std::chrono::hours(24)));

  DateTime now() const override;
  MonoTime monotonic() const override;
  bool sleep_until(MonoTime deadline, std::stop_token stop) override;

  // Both clocks count nanoseconds in 64 bits: instants from about 1677-09-21 to 2262-04-11.
  static bool representable(DateTime t);

  // Jumps to `t`. Past the furthest instant the wall time has reached: the monotonic time jumps
  // by the span beyond that instant and every sleeper due by then wakes once, at the new time,
  // one after the other. Otherwise only the wall time moves. The monotonic time stops short of
  // the end of its range, with room for deadlines. False, with nothing changed, only for an
  // instant out of range.
  bool set(DateTime t);
  // Steps forward to each sleeper's deadline in turn, waking it there, then to now + `d`. Equal
  // deadlines wake in the order their sleepers fell asleep. False, with nothing changed, when
  // either clock would leave its range. Meanwhile the task whose sleep leaves every task idle
  // takes the next step itself: a task due again first goes on without ever blocking, and no
  // step waits for this thread to wake.
  bool advance(std::chrono::nanoseconds d);
  // Moves only the wall time; monotonic time and sleepers stay. False, with nothing changed, for
  // an instant out of range.
  bool set_wall(DateTime t);
  // Every sleeper's whole delay counts again from now (a driver's first pin).
  void restart_sleeps();

  std::optional<MonoTime> next_deadline() const;
  size_t sleeper_count() const;

 private:
  struct Sleeper {
    MonoTime deadline;
    MonoTime since;
    TaskActivity* activity = nullptr;
    bool woken = false;
    std::atomic<bool> ready = false;  // woken, for a look without the lock
    bool stopped = false;
    std::condition_variable cv;
  };

  void shift_locked(std::chrono::nanoseconds d);
  void reached_locked();  // the wall time may have passed the furthest instant
  void wake_locked(Sleeper& s, bool stopped);
  // The sleeper due first by `limit`, or null.
  Sleeper* earliest_locked(MonoTime limit) const;
  // Moves to the next sleeper due within the running advance and wakes it, when `s`, about to
  // sleep, is the only task left running. True when that sleeper is `s` itself: it goes on.
  bool step_from_sleep_locked(Sleeper& s);
  void wait_idle();

  mutable std::mutex mutex_;
  DateTime wall_;
  DateTime furthest_;  // the latest wall time so far
  MonoTime mono_;
  TaskActivity* activity_;
  std::vector<Sleeper*> sleepers_;
  std::optional<MonoTime> advancing_to_;  // the target of the advance under way
  uint64_t wakes_ = 0;
};

}  // namespace dw
