#pragma once
// Polls `done` for a short while before the caller blocks. A driver on a pinned clock hands
// work to a task and back thousands of times a second; each hand-over that ends in a sleep and a
// wake-up costs far more than the work handed over (most of all in a virtual machine, where
// waking an idle processor is slow). The tracking loop's two seconds of sleep, with the tray's
// refresh between two passes, take up to a few hundred microseconds of real time; polling up to
// a millisecond keeps the loop awake across them. With few processors the poller would only take
// time from the thread it waits for, so it blocks at once there.

#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace dw {

inline constexpr std::chrono::microseconds kBriefSpin{1000};

template <class Done>
bool spin_briefly(Done done, std::chrono::microseconds limit = kBriefSpin) {
  static const bool worth_it = std::thread::hardware_concurrency() >= 4;
  if (!worth_it) return done();
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
#if defined(__x86_64__) || defined(__i386__)
      _mm_pause();
#endif
    }
    if (std::chrono::steady_clock::now() >= until) return false;
  }
}

}  // namespace dw
