#pragma once
// Every "now" goes through a Clock so loop, midnight, cooldown and streak tests can pin time.

#include <chrono>
#include <stop_token>

#include "core/datetime.h"

namespace dw {

class Clock {
 public:
  using MonoTime = std::chrono::steady_clock::time_point;

  virtual ~Clock() = default;
  // Wall time in UTC.
  virtual DateTime now() const = 0;
  virtual MonoTime monotonic() const = 0;
  // Sleeps until the monotonic deadline. False when the stop token fired first.
  virtual bool sleep_until(MonoTime deadline, std::stop_token stop) = 0;
  bool sleep_for(std::chrono::nanoseconds d, std::stop_token stop) {
    return sleep_until(monotonic() + d, std::move(stop));
  }
};

// The real clocks of the machine.
class SystemClock final : public Clock {
 public:
  DateTime now() const override;
  MonoTime monotonic() const override;
  bool sleep_until(MonoTime deadline, std::stop_token stop) override;
};

Clock& system_clock();

}  // namespace dw
