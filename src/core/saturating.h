#pragma once
// Sums of seconds and real-to-integer conversions that stop at the limits instead of wrapping.

#include <cmath>
#include <cstdint>
#include <limits>

namespace dw {

inline int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  }
  return sum;
}

// NaN → 0; beyond the range → the nearest limit; otherwise truncated toward zero.
inline int64_t saturating_to_i64(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

}  // namespace dw
