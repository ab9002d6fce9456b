#pragma once
// Polls `done` for a short while before the caller blocks. A driver on a pinned clock hands
// work to a task and back thousands of times a second; each hand-over that ends in a sleep and a
// wake-up costs far more than the work handed over (most of all in a virtual machine, where
// waking an idle processor is slow). The tray's refresh between two passes takes up to a few
// hundred microseconds of real time; polling up to a millisecond keeps the loop awake across it.
//
// Polling pays only while a processor is free for the poller. When every processor is busy it
// takes time from the thread it waits for, and a thread that never blocks loses the scheduler's
// favour on waking: each hand-over then waits out other programs' time slices. A poll that finds
// itself preempted (a pause between two looks far longer than a look) shows that, so polling
// stops for a while everywhere and waits block at once. With few processors it blocks at once.

#include <atomic>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dw {

inline constexpr std::chrono::microseconds kBriefSpin{1000};
// Far above an interrupt, below a scheduler's time slice.
inline constexpr std::chrono::microseconds kSpinPreempted{500};
inline constexpr std::chrono::seconds kSpinPauseWhenBusy{1};

namespace detail {
// Until when no one polls, in steady_clock ticks.
inline std::atomic<std::chrono::steady_clock::rep> spin_paused_until{0};
}  // namespace detail

template <class Done>
bool spin_briefly(Done done, std::chrono::microseconds limit = kBriefSpin) {
  using Clock = std::chrono::steady_clock;
  static const bool worth_it = std::thread::hardware_concurrency() >= 4;
  if (!worth_it) return done();
  Clock::time_point last = Clock::now();
  if (last.time_since_epoch().count() < detail::spin_paused_until.load(std::memory_order_relaxed)) {
    return done();
  }
  const Clock::time_point until = last + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
#if defined(__x86_64__) || defined(__i386__)
      _mm_pause();
#endif
    }
    const Clock::time_point now = Clock::now();
    if (now - last > kSpinPreempted) {
      detail::spin_paused_until.store((now + kSpinPauseWhenBusy).time_since_epoch().count(),
                                      std::memory_order_relaxed);
      return done();
    }
    if (now >= until) return false;
    last = now;
  }
}

}  // namespace dw
