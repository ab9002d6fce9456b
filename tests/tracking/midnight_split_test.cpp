// An event that runs past local midnight is split there, also where midnight happens twice or
// not at all, and after a long hold-up of the loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class MidnightSplitTest : public LoopTest {};

TEST_F(MidnightSplitTest, EventIsClosedAtMidnightAndTheNextCoversTheTimeSince) {
  start_app("UTC", at("2025-03-01T23:59:58Z"));
  front("Safari");
  start_tracking();
  advance(2);
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 23:59:58..2025-03-02T00:00:00 active - -",
                               "safari 2025-03-02T00:00:00..2025-03-02T00:00:02 active - -",
                           }));
}

TEST_F(MidnightSplitTest, RepeatedMidnightSplitsAtTheEarlierOne) {
  // Havana sets its clocks back from 01:00 CDT to 00:00 CST on 2024-11-03.
  start_app("America/Havana", at("2024-11-03T03:59:58Z"));  // 23:59:58 CDT on the 2nd
  front("Safari");
  start_tracking();
  jump_to("2024-11-03T05:00:30Z");  // 00:00:30 CST, after the second midnight
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 2024-11-03T03:59:58..2024-11-03T04:00:00 active - -",
                               "safari 2024-11-03T04:00:00..2024-11-03T05:00:30 active - -",
                           }));
}

TEST_F(MidnightSplitTest, MissingMidnightSplitsAtThePass) {
  LogCapture log("info");
  // Havana jumps from 00:00 CST to 01:00 CDT on 2024-03-10.
  start_app("America/Havana", at("2024-03-10T04:59:58Z"));  // 23:59:58 CST on the 9th
  front("Safari");
  start_tracking();
  advance(2);  // 01:00:00 CDT on the 10th
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 2024-03-10T04:59:58..2024-03-10T05:00:00 active - -",
                               "safari 2024-03-10T05:00:00..2024-03-10T05:00:02 active - -",
                           }));
  EXPECT_TRUE(log.has(
      "WARN [dayweaver_lib::tracker] Failed to resolve local midnight, falling back to now_utc"));
}

TEST_F(MidnightSplitTest, ALoopHeldUpForDaysSplitsAtTheLatestMidnight) {
  start_app("UTC", at("2025-03-01T23:00:00Z"));
  front("Safari");
  start_tracking();
  jump_to("2025-03-04T10:00:00Z");
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 23:00:00..2025-03-04T00:00:00 active - -",
                               "safari 2025-03-04T00:00:00..2025-03-04T10:00:00 active - -",
                           }));
}

TEST_F(MidnightSplitTest, AMachineAsleepForDaysCountsNoneOfIt) {
  start_app("UTC", at("2025-03-01T23:00:00Z"));
  front("Safari");
  start_tracking();
  app().clock().set_wall(at("2025-03-04T10:00:00Z"));  // the monotonic clock stood still
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 23:00:00..23:00:00 active - -",
                               "safari 2025-03-04T10:00:02..2025-03-04T10:00:02 active - -",
                           }));
}

TEST_F(MidnightSplitTest, IdleWithNothingInFrontRestartsAtMidnight) {
  start_app("UTC", at("2025-03-01T23:59:58Z"));
  front("Safari");
  start_tracking();
  no_front();
  idle(600);
  advance(2);  // midnight
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 23:59:58..2025-03-02T00:00:00 active - -",
                               "safari 2025-03-02T00:00:00..2025-03-02T00:00:02 idle - -",
                           }));
}

}  // namespace
}  // namespace dw::testing
