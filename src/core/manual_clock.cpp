#include "core/manual_clock.h"

#include <algorithm>
#include <limits>

#include "core/brief_spin.h"

namespace dw {

namespace {

constexpr __int128 kNanosPerSecond = 1'000'000'000;

__int128 nanos_since_epoch(DateTime t) {
  return static_cast<__int128>(t.seconds) * kNanosPerSecond + t.nanos;
}

bool fits_i64(__int128 v) {
  return v >= std::numeric_limits<int64_t>::min() && v <= std::numeric_limits<int64_t>::max();
}

// `mono` moved by `d` nanoseconds stays a 64-bit count.
bool mono_can_move(Clock::MonoTime mono, __int128 d) {
  return fits_i64(static_cast<__int128>(mono.time_since_epoch().count()) + d);
}

// Room kept above the monotonic time for the deadlines that tasks count from it.
constexpr __int128 kDeadlineRoom = __int128{10} * 366 * 24 * 3600 * kNanosPerSecond;

}  // namespace

bool ManualClock::representable(DateTime t) { return fits_i64(nanos_since_epoch(t)); }

ManualClock::ManualClock(DateTime start, TaskActivity* activity, MonoTime mono_start)
    : wall_(start), furthest_(start), mono_(mono_start), activity_(activity) {}

DateTime ManualClock::now() const {
  std::lock_guard lock(mutex_);
  return wall_;
}

Clock::MonoTime ManualClock::monotonic() const {
  std::lock_guard lock(mutex_);
  return mono_;
}

bool ManualClock::sleep_until(MonoTime deadline, std::stop_token stop) {
  Sleeper s;
  {
    std::lock_guard lock(mutex_);
    if (stop.stop_requested()) return false;
    if (deadline <= mono_) return true;
    s.deadline = deadline;
    s.since = mono_;
    s.activity = TaskActivity::current();
    sleepers_.push_back(&s);
    if (step_from_sleep_locked(s)) return true;
  }
  // The callback may run at once, here, when the stop came first; it takes the lock itself.
  std::stop_callback on_stop(stop, [this, &s] {
    std::lock_guard lock(mutex_);
    wake_locked(s, true);
  });
  std::unique_lock lock(mutex_);
  // Counted as asleep only now that a stop can wake it: leaving earlier lets a stop that comes
  // in between go unseen while the count reads idle. A wake that came first has entered for us.
  if (s.activity) s.activity->leave();
  lock.unlock();
  spin_briefly([&s] { return s.ready.load(); });
  lock.lock();
  s.cv.wait(lock, [&s] { return s.woken; });
  return !s.stopped;
}

bool ManualClock::step_from_sleep_locked(Sleeper& s) {
  if (!advancing_to_ || !activity_ || s.activity != activity_ || !activity_->alone()) return false;
  Sleeper* next = earliest_locked(*advancing_to_);
  if (!next) return false;  // the advance's own end is the driver's
  if (next->deadline > mono_) shift_locked(next->deadline - mono_);
  if (next != &s) {
    // Counted as running before this one stops counting, so the driver never sees a gap.
    wake_locked(*next, false);
    return false;
  }
  ++wakes_;
  sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), &s));
  return true;
}

void ManualClock::wake_locked(Sleeper& s, bool stopped) {
  if (s.woken) return;
  ++wakes_;
  s.woken = true;
  s.ready = true;
  s.stopped = stopped;
  sleepers_.erase(std::find(sleepers_.begin(), sleepers_.end(), &s));
  // Counted as running before it even wakes, so a waiter for idleness cannot slip in between.
  if (s.activity) s.activity->enter();
  s.cv.notify_one();
}

ManualClock::Sleeper* ManualClock::earliest_locked(MonoTime limit) const {
  Sleeper* first = nullptr;
  // Ties go to the one that fell asleep first.
  for (Sleeper* s : sleepers_) {
    if (s->deadline <= limit && (!first || s->deadline < first->deadline)) first = s;
  }
  return first;
}

void ManualClock::shift_locked(std::chrono::nanoseconds d) {
  mono_ += d;
  wall_ = DateTime::from_sys(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(wall_.to_sys() + d));
  reached_locked();
}

void ManualClock::reached_locked() {
  if (nanos_since_epoch(wall_) > nanos_since_epoch(furthest_)) furthest_ = wall_;
}

void ManualClock::wait_idle() {
  if (!activity_) return;
  // Tasks stepping the clock among themselves may keep it busy for long: give up only after a
  // whole wait in which nothing woke.
  for (;;) {
    uint64_t before = 0;
    {
      std::lock_guard lock(mutex_);
      before = wakes_;
    }
    if (activity_->wait_idle()) return;
    std::lock_guard lock(mutex_);
    if (wakes_ == before) return;
  }
}

bool ManualClock::set(DateTime t) {
  if (!representable(t)) return false;
  // Time moves only once every task waits for it.
  wait_idle();
  {
    std::lock_guard lock(mutex_);
    // Only time past the furthest instant reached passes again: jumping back and forth over
    // the same span does not run the monotonic time away.
    __int128 passed = nanos_since_epoch(t) - nanos_since_epoch(furthest_);
    wall_ = t;
    reached_locked();
    const __int128 room = std::numeric_limits<int64_t>::max() - kDeadlineRoom -
                          static_cast<__int128>(mono_.time_since_epoch().count());
    passed = std::min(passed, room);
    if (passed <= 0) return true;
    mono_ += std::chrono::nanoseconds(static_cast<int64_t>(passed));
  }
  // Everything due by the new time wakes once, one after the other, at the new time.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      Sleeper* due = earliest_locked(mono_);
      if (!due) return true;
      wake_locked(*due, false);
    }
    wait_idle();
  }
}

bool ManualClock::advance(std::chrono::nanoseconds d) {
  {
    std::lock_guard lock(mutex_);
    if (!mono_can_move(mono_, d.count()) ||
        !fits_i64(nanos_since_epoch(wall_) + static_cast<__int128>(d.count()))) {
      return false;
    }
  }
  wait_idle();
  MonoTime target;
  {
    std::lock_guard lock(mutex_);
    target = mono_ + d;
    advancing_to_ = target;
  }
  // One sleeper at a time, at its own deadline, so what it does happens before the next wakes.
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      Sleeper* next = earliest_locked(target);
      if (!next) {
        if (target > mono_) shift_locked(target - mono_);
        advancing_to_.reset();
        return true;
      }
      if (next->deadline > mono_) shift_locked(next->deadline - mono_);
      wake_locked(*next, false);
    }
    wait_idle();
  }
}

bool ManualClock::set_wall(DateTime t) {
  if (!representable(t)) return false;
  std::lock_guard lock(mutex_);
  wall_ = t;
  reached_locked();
  return true;
}

void ManualClock::restart_sleeps() {
  std::lock_guard lock(mutex_);
  for (Sleeper* s : sleepers_) {
    s->deadline = mono_ + (s->deadline - s->since);
    s->since = mono_;
  }
}

std::optional<Clock::MonoTime> ManualClock::next_deadline() const {
  std::lock_guard lock(mutex_);
  std::optional<MonoTime> next;
  for (const Sleeper* s : sleepers_) {
    if (!next || s->deadline < *next) next = s->deadline;
  }
  return next;
}

size_t ManualClock::sleeper_count() const {
  std::lock_guard lock(mutex_);
  return sleepers_.size();
}

}  // namespace dw
