#include "tracking/idle_probe.h"

#include "tracking/bounded_probe.h"

namespace dw {

uint64_t get_idle_seconds(Platform& platform, Clock& clock) {
  IdleTime& idle = platform.idle_time();
  if (idle.idle_read_never_blocks()) return idle.idle_seconds();
  return run_bounded_probe<uint64_t>(clock, [&idle] { return idle.idle_seconds(); }).value_or(0);
}

}  // namespace dw
