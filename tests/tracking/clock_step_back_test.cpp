// A wall clock set back while an event or a focus session is open (a time correction, a manual
// change): nothing may end before it began.

#include <gtest/gtest.h>

#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class ClockStepBackTest : public LoopTest {
 protected:
  int64_t ended_before_start() {
    return scalar(
        "SELECT (SELECT COUNT(*) FROM activity_events WHERE julianday(ts_end) < "
        "julianday(ts_start)) + (SELECT COUNT(*) FROM focus_sessions WHERE julianday(ended_at) < "
        "julianday(started_at))");
  }
};

TEST_F(ClockStepBackTest, StopAfterAStepBackEndsTheEventAtItsLastGoodEnd) {
  front("Safari");
  start_tracking();  // 09:00:00
  advance(10);
  jump_to("2025-02-28T09:00:00Z");
  EXPECT_EQ(call_text("stop_tracking"), "true");
  EXPECT_EQ(event_lines(), (Lines{"safari 09:00:00..09:00:10 active - -"}));
}

TEST_F(ClockStepBackTest, APassAfterASmallStepBackStartsANewEventAtTheNewTime) {
  front("Safari");
  start_tracking();
  advance(10);
  jump_to("2025-03-01T09:00:05Z");  // back by less than the clock-jump limit
  advance(2);
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:10 active - -",
                               "safari 09:00:07..09:00:09 active - -",
                           }));
  EXPECT_EQ(ended_before_start(), 0);
}

TEST_F(ClockStepBackTest, AStepBackAcrossMidnightSplitsOnlyForward) {
  start_app("UTC", at("2025-03-02T00:00:30Z"));
  front("Safari");
  start_tracking();
  advance(2);
  jump_to("2025-03-01T23:59:50Z");
  advance(12);  // passes from 23:59:52 to 00:00:02
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 23:59:52..2025-03-02T00:00:00 active - -",
                               "safari 2025-03-02T00:00:00..2025-03-02T00:00:02 active - -",
                               "safari 2025-03-02T00:00:30..2025-03-02T00:00:32 active - -",
                           }));
  EXPECT_EQ(ended_before_start(), 0);
}

TEST_F(ClockStepBackTest, FocusSessionsEndNoEarlierThanTheyStarted) {
  ASSERT_TRUE(call("start_focus_session", R"({"targetSec":1500})").ok());
  jump_to("2025-03-01T08:00:00Z");
  ASSERT_TRUE(call("start_focus_session", R"({"targetSec":1500})").ok());  // replaces the first
  jump_to("2025-03-01T07:00:00Z");
  ASSERT_TRUE(call("end_focus_session", R"({"status":"completed"})").ok());
  EXPECT_EQ(text("SELECT group_concat(started_at || ' ' || ended_at, ', ') FROM "
                 "(SELECT * FROM focus_sessions ORDER BY started_at)"),
            "2025-03-01T08:00:00+00:00 2025-03-01T08:00:00+00:00, "
            "2025-03-01T09:00:00+00:00 2025-03-01T09:00:00+00:00");
  EXPECT_EQ(ended_before_start(), 0);
}

}  // namespace
}  // namespace dw::testing
