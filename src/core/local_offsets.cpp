#include "core/local_offsets.h"

#include <ctime>

namespace dw {

namespace {

std::optional<int64_t> read_offset(int64_t t) {
  const time_t tt = static_cast<time_t>(t);
  struct tm tm {};
  if (localtime_r(&tt, &tm) == nullptr) return std::nullopt;
  return static_cast<int64_t>(tm.tm_gmtoff);
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

std::optional<int64_t> LocalOffsets::at(int64_t t) {
  const int64_t hour = floor_div(t, 3600);
  Hour& slot = hours_[static_cast<uint64_t>(hour) % hours_.size()];
  if (slot.hour != hour) {
    const auto first = read_offset(hour * 3600);
    const auto last = read_offset(hour * 3600 + 3599);
    slot.hour = hour;
    slot.uniform = first && last && *first == *last;
    slot.offset = first.value_or(0);
  }
  if (slot.uniform) return slot.offset;
  return read_offset(t);
}

}  // namespace dw
