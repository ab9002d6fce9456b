// Focus milestones from the streak of continuous active use: thresholds, cooldowns, and what
// breaks a streak.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class MilestonesTest : public LoopTest {
 protected:
  // A pass a minute keeps the tests short; a threshold is then crossed within 60 s.
  void SetUp() override {
    LoopTest::SetUp();
    settings(R"("recordUrl":true,"blacklistedApps":[],"blacklistedDomains":[],)"
             R"("idleThresholdSeconds":180,"sampleIntervalMs":60000)");
    front("Terminal");
  }

  // "type triggered..cooldown", oldest first.
  Lines milestones() {
    auto conn = app().state().db->lock();
    auto rows = query_all(conn,
                          "SELECT milestone_type || ' ' || substr(triggered_at, 12, 8) || '..' || "
                          "substr(cooldown_until, 12, 8) || ' seen=' || seen FROM milestone_events "
                          "ORDER BY triggered_at, milestone_type",
                          read_text);
    return rows.value_or(Lines{});
  }
  uint64_t streak() {
    return with_tracker([](Tracker& t) { return t.focus_streak_secs; });
  }
};

TEST_F(MilestonesTest, EachThresholdIsRaisedOnceWhenCrossed) {
  LogCapture log("info");
  start_tracking();  // 09:00
  advance(5400);     // a pass every minute up to 10:30
  EXPECT_EQ(milestones(), (Lines{
                              "focus_25min 09:25:00..09:55:00 seen=0",
                              "focus_60min 10:00:00..11:00:00 seen=0",
                              "focus_90min 10:30:00..12:00:00 seen=0",
                          }));
  EXPECT_TRUE(
      log.has("INFO [dayweaver_lib::tracker] Milestone triggered: focus_25min (streak: 1500s)"));
  EXPECT_EQ(streak(), 5400u);  // a milestone does not end the streak
}

TEST_F(MilestonesTest, AMilestoneInItsCooldownIsSkipped) {
  LogCapture log("debug");
  start_tracking();
  advance(1500);  // 09:25 focus_25min
  idle(600);
  advance(60);  // 09:26: the streak ends
  EXPECT_EQ(streak(), 0u);
  idle(0);
  advance(1500);  // 09:51: 1500 s again, but within 1800 s of the last one
  EXPECT_TRUE(
      log.has("DEBUG [dayweaver_lib::tracker] Milestone focus_25min in cooldown, skipping"));
  idle(600);
  advance(60);
  idle(0);
  advance(1500);  // 10:17: past the cooldown
  EXPECT_EQ(milestones(), (Lines{
                              "focus_25min 09:25:00..09:55:00 seen=0",
                              "focus_25min 10:17:00..10:47:00 seen=0",
                          }));
}

TEST_F(MilestonesTest, ASlowPassAcrossTheThresholdRaisesNothing) {
  start_tracking();
  advance(1440);                    // 09:24, streak 1440
  jump_to("2025-03-01T09:26:00Z");  // the next pass comes 120 s later
  EXPECT_EQ(streak(), 1560u);
  advance(600);
  EXPECT_EQ(milestones(), Lines{});
}

TEST_F(MilestonesTest, ABreakHoldsTheStreakAtZeroUntilItEnds) {
  start_tracking();
  advance(600);
  with_tracker([this](Tracker& t) {
    t.break_until = app().clock().monotonic() + std::chrono::seconds(300);
  });
  advance(240);
  EXPECT_EQ(streak(), 0u);
  advance(120);  // the break is over at 09:15; passes at 09:15 and 09:16 count again
  EXPECT_EQ(streak(), 120u);
  EXPECT_FALSE(with_tracker([](Tracker& t) { return t.break_until.has_value(); }));
}

}  // namespace
}  // namespace dw::testing
