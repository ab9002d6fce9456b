#include "core/clock.h"

#include <condition_variable>
#include <mutex>

namespace dw {

DateTime SystemClock::now() const { return DateTime::from_sys(std::chrono::system_clock::now()); }

Clock::MonoTime SystemClock::monotonic() const { return std::chrono::steady_clock::now(); }

bool SystemClock::sleep_until(MonoTime deadline, std::stop_token stop) {
  std::mutex m;
  std::condition_variable_any cv;
  std::unique_lock lock(m);
  cv.wait_until(lock, stop, deadline, [] { return false; });
  return !stop.stop_requested();
}

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace dw
