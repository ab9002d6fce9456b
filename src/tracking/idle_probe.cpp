#include "tracking/idle_probe.h"

#include "tracking/bounded_probe.h"

namespace dw {

uint64_t get_idle_seconds(Platform& platform, Clock& clock) {
  IdleTime& idle = platform.idle_time();
  return run_bounded_probe<uint64_t>(clock, [&idle] { return idle.idle_seconds(); }).value_or(0);
}

}  // namespace dw
