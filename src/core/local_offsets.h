#pragma once
// The local zone's offset from UTC at an instant, as libc's localtime_r gives it (the reading
// SQLite's 'localtime' makes), asked of libc about once per hour of UTC time: a scan of millions
// of events then costs a few thousand readings, and libc's readings take a process-wide lock.

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace dw {

class LocalOffsets {
 public:
  // Seconds east of UTC at unix time `t`; absent when libc cannot read that instant.
  std::optional<int64_t> at(int64_t t);

 private:
  // An hour whose two ends have one offset is taken to have it throughout: no zone changes its
  // offset twice within an hour. Other hours are read instant by instant.
  struct Hour {
    int64_t hour = std::numeric_limits<int64_t>::min();
    bool uniform = false;
    int64_t offset = 0;
  };
  std::array<Hour, 256> hours_{};  // by hour, direct-mapped
};

}  // namespace dw
