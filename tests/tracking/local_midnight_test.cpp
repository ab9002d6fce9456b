// Local midnight where the clocks change at midnight.

#include "tracking/local_midnight.h"

#include <gtest/gtest.h>

#include "support/test_time.h"

namespace dw {
namespace {

using testing::at;
using testing::ScopedZone;

Day day(int y, unsigned m, unsigned d) {
  return std::chrono::year(y) / std::chrono::month(m) / std::chrono::day(d);
}

TEST(LocalMidnight, OnceTwiceOrNever) {
  {
    ScopedZone zone("UTC");
    EXPECT_EQ(resolve_local_midnight(day(2025, 3, 1)), at("2025-03-01T00:00:00Z"));
  }
  ScopedZone zone("America/Havana");
  // An ordinary day: 00:00 CST is 05:00 UTC.
  EXPECT_EQ(resolve_local_midnight(day(2024, 1, 15)), at("2024-01-15T05:00:00Z"));
  // Clocks go back from 01:00 CDT to 00:00 CST: midnight happens twice, the earlier counts.
  EXPECT_EQ(resolve_local_midnight(day(2024, 11, 3)), at("2024-11-03T04:00:00Z"));
  // Clocks jump from 00:00 CST to 01:00 CDT: no midnight at all.
  EXPECT_EQ(resolve_local_midnight(day(2024, 3, 10)), std::nullopt);
  EXPECT_EQ(resolve_local_midnight(day(2024, 3, 11)), at("2024-03-11T04:00:00Z"));
}

}  // namespace
}  // namespace dw
