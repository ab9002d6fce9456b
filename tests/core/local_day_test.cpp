#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "core/clock.h"
#include "core/datetime.h"
#include "support/test_time.h"

namespace dw {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

Day ymd(int y, unsigned m, unsigned d) { return Day{year(y), month(m), day(d)}; }

using testing::at;

// Sets TZ for one test and puts the previous value back afterwards.
class LocalDay : public ::testing::Test {
 protected:
  void SetUp() override { zone_.emplace("UTC"); }
  void TearDown() override { zone_.reset(); }
  static void use_zone(const char* tz) { set_local_zone(tz); }

 private:
  std::optional<testing::ScopedZone> zone_;
};

using FixedClock = testing::PinnedClock;

TEST(Day, FormatsAndParsesStrictly) {
  EXPECT_EQ(format_day(ymd(2025, 3, 1)), "2025-03-01");
  EXPECT_EQ(format_day(ymd(999, 12, 31)), "0999-12-31");
  EXPECT_EQ(parse_day("2024-02-29"), ymd(2024, 2, 29));
  for (const char* bad :
       {"", "2025-3-01", "2025-03-1", "2025/03/01", "2025-02-29", "2025-13-01", "2025-00-10",
        "2025-03-01T00:00", " 2025-03-01", "20250-03-01", "+025-03-01"}) {
    EXPECT_EQ(parse_day(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(add_days(ymd(2024, 2, 28), 1), ymd(2024, 2, 29));
  EXPECT_EQ(add_days(ymd(2024, 3, 1), -1), ymd(2024, 2, 29));
  EXPECT_EQ(add_days(ymd(2024, 12, 31), 1), ymd(2025, 1, 1));
}

TEST_F(LocalDay, FollowsAFixedOffsetZone) {
  use_zone("Asia/Shanghai");
  EXPECT_EQ(local_day_of(at("2025-03-01T15:59:59Z")), ymd(2025, 3, 1));
  EXPECT_EQ(local_day_of(at("2025-03-01T16:00:00Z")), ymd(2025, 3, 2));
  const auto [start, end] = local_day_bounds(ymd(2025, 3, 2));
  EXPECT_EQ(start, at("2025-03-01T16:00:00Z"));
  EXPECT_EQ(end, at("2025-03-02T16:00:00Z"));
  EXPECT_EQ(today(FixedClock(at("2025-03-01T16:30:00Z"))), ymd(2025, 3, 2));
  EXPECT_EQ(format_local(at("2025-03-01T16:30:05Z"), "%Y-%m-%dT%H:%M:%S"), "2025-03-02T00:30:05");
}

TEST_F(LocalDay, HalfHourOffset) {
  use_zone("Asia/Kolkata");
  EXPECT_EQ(local_day_start(ymd(2025, 3, 1)), at("2025-02-28T18:30:00Z"));
  EXPECT_EQ(local_day_of(at("2025-02-28T18:29:59Z")), ymd(2025, 2, 28));
  EXPECT_EQ(local_day_of(at("2025-02-28T18:30:00Z")), ymd(2025, 3, 1));
}

TEST_F(LocalDay, DaysAcrossDaylightSavingChangesAtNight) {
  use_zone("Europe/Berlin");
  // Clocks go forward at 02:00 on 2025-03-30 and back at 03:00 on 2025-10-26.
  const auto [spring_start, spring_end] = local_day_bounds(ymd(2025, 3, 30));
  EXPECT_EQ(spring_start, at("2025-03-29T23:00:00Z"));
  EXPECT_EQ(spring_end.seconds - spring_start.seconds, 23 * 3600);
  const auto [autumn_start, autumn_end] = local_day_bounds(ymd(2025, 10, 26));
  EXPECT_EQ(autumn_start, at("2025-10-25T22:00:00Z"));
  EXPECT_EQ(autumn_end.seconds - autumn_start.seconds, 25 * 3600);
  EXPECT_EQ(format_local(at("2025-07-01T12:00:00Z"), "%H:%M %Z"), "14:00 CEST");
}

TEST_F(LocalDay, MissingMidnightStartsAfterTheGap) {
  use_zone("America/Havana");
  // 2024-03-10: 00:00 CST jumps to 01:00 CDT, so the day starts at 01:00 local.
  const DateTime start = local_day_start(ymd(2024, 3, 10));
  EXPECT_EQ(start, at("2024-03-10T05:00:00Z"));
  EXPECT_EQ(format_local(start, "%Y-%m-%d %H:%M:%S"), "2024-03-10 01:00:00");
  EXPECT_EQ(local_day_of(start.plus_seconds(-1)), ymd(2024, 3, 9));
  const auto [s, e] = local_day_bounds(ymd(2024, 3, 9));
  EXPECT_EQ(e, start);
  EXPECT_EQ(e.seconds - s.seconds, 24 * 3600);
}

TEST_F(LocalDay, RepeatedMidnightStartsAtTheFirst) {
  use_zone("America/Havana");
  // 2024-11-03: 01:00 CDT goes back to 00:00 CST, so midnight happens twice.
  const auto [start, end] = local_day_bounds(ymd(2024, 11, 3));
  EXPECT_EQ(start, at("2024-11-03T04:00:00Z"));
  EXPECT_EQ(end, at("2024-11-04T05:00:00Z"));
  EXPECT_EQ(local_day_of(start.plus_seconds(-1)), ymd(2024, 11, 2));
  EXPECT_EQ(local_day_of(at("2024-11-03T05:30:00Z")), ymd(2024, 11, 3));
}

}  // namespace
}  // namespace dw
