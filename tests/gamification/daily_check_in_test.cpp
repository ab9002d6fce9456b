#include "gamification/daily_check_in.h"

#include <gtest/gtest.h>

#include "gamification/check_in_store.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;

class DailyCheckIn : public testing::GamificationTest {
 protected:
  CheckInResult check_in() {
    auto result = process_daily_check_in(*db, clock);
    EXPECT_TRUE(result.ok()) << result.error();
    return result.ok() ? *result : CheckInResult{};
  }
  // "description:points:source" of every log row, oldest first.
  std::string logs() {
    return text(
        "SELECT COALESCE(group_concat(description || ':' || points || ':' || source, ' | '), '') "
        "FROM (SELECT * FROM point_logs ORDER BY rowid)");
  }
  void reset() {
    for (const char* table :
         {"activity_events", "check_ins", "streaks", "point_logs", "user_level", "shield_usage"}) {
      exec((std::string("DELETE FROM ") + table).c_str());
    }
    set_shields(0);
  }
};

TEST_F(DailyCheckIn, FirstCheckInAnswersTheWholeResult) {
  add_today(300, 100);
  const CheckInResult result = check_in();
  EXPECT_EQ(to_json(result).dump(),
            R"({"status":"success","checkIn":{"date":"2025-03-10","activeSec":400,)"
            R"("focusSec":300,"efficiency":0.75,"isValid":true,"isMakeup":false,)"
            R"("createdAt":"2025-03-10T12:00:00Z","tier":"basic","basePoints":5,)"
            R"("bonusMultiplier":1.0,"totalPoints":5},"pointsEarned":5,"milestoneReward":null,)"
            R"("newStreak":1,"shieldEarned":false})");
  EXPECT_EQ(logs(), "Basic Check-in:5:check_in");
  EXPECT_EQ(level_total(), 5);
  EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 1);
}

TEST_F(DailyCheckIn, FocusTimeDecidesQualificationAndTier) {
  struct Case {
    int64_t focus;
    int64_t other;
    std::optional<CheckInTier> tier;  // none: not qualified
  };
  const Case cases[] = {
      {299, 0, std::nullopt},
      {300, 0, CheckInTier::Basic},
      {1800, 0, CheckInTier::Standard},
      {3599, 0, CheckInTier::Standard},
      {7200, 3200, CheckInTier::Quality},  // efficiency 0.692
      {7700, 3300, CheckInTier::Perfect},  // efficiency exactly 0.7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.focus);
    reset();
    add_today(c.focus, c.other);
    // Idle time and time before today do not count.
    add_event("app_dev", local_day_start(today(clock)).plus_seconds(20000), 5000, true);
    add_event("app_dev", at("2025-03-09T20:00:00Z"), 7200);
    const CheckInResult result = check_in();
    if (!c.tier) {
      EXPECT_EQ(to_json(result).dump(),
                R"({"status":"not_qualified","checkIn":null,"pointsEarned":null,)"
                R"("milestoneReward":null,"newStreak":null,"shieldEarned":null})");
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM check_ins"), 0);
      EXPECT_EQ(scalar("SELECT COUNT(*) FROM streaks"), 0);
      continue;
    }
    EXPECT_EQ(result.status, CheckInStatus::Success);
    ASSERT_TRUE(result.check_in);
    EXPECT_EQ(result.check_in->tier, c.tier);
    EXPECT_EQ(result.check_in->active_sec, c.focus + c.other);
    EXPECT_EQ(load_check_in(*db, clock, "2025-03-10")->value().tier, c.tier);
  }
}

TEST_F(DailyCheckIn, EachStreakDayPaysItsMultiplierMilestoneAndShieldOnce) {
  struct Case {
    int32_t day;  // the streak day this check-in makes (basic tier)
    int32_t points;
    std::optional<int32_t> milestone;
    bool shield;
  };
  const Case cases[] = {
      {1, 5, std::nullopt, false},
      {6, 5, std::nullopt, false},
      {7, 7, 50, true},
      {8, 6, std::nullopt, false},
      {14, 6, 100, true},
      {15, 6, std::nullopt, false},
      {21, 6, std::nullopt, true},
      {30, 7, 200, false},
      {60, 7, 500, false},
      {100, 7, 1000, false},
      {101, 7, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    reset();
    if (c.day > 1) set_streak(c.day - 1, "2025-03-09");
    add_today(300);
    const CheckInResult result = check_in();
    const int32_t total = c.points + c.milestone.value_or(0);
    EXPECT_EQ(result.new_streak, c.day);
    EXPECT_EQ(result.points_earned, total);
    EXPECT_EQ(result.milestone_reward, c.milestone);
    EXPECT_EQ(result.shield_earned, c.shield);
    EXPECT_EQ(result.check_in->total_points, total);
    EXPECT_EQ(level_total(), total);  // the milestone is paid once
    EXPECT_EQ(shields(), c.shield ? 1 : 0);
    std::string expected = "Basic Check-in:" + std::to_string(c.points) + ":check_in";
    if (c.milestone) {
      expected += " | " + std::to_string(c.day) +
                  "-Day Streak Milestone:" + std::to_string(*c.milestone) + ":streak_bonus";
    }
    EXPECT_EQ(logs(), expected);
  }
}

TEST_F(DailyCheckIn, QualityOnDaySevenWithAFullHolder) {
  set_streak(6, "2025-03-09");
  set_shields(2);
  add_today(3600);
  const CheckInResult result = check_in();
  EXPECT_EQ(result.points_earned, 95);
  EXPECT_EQ(result.check_in->total_points, 95);
  EXPECT_EQ(result.check_in->bonus_multiplier, 1.5);
  EXPECT_EQ(result.milestone_reward, 50);
  EXPECT_EQ(result.shield_earned, false);
  EXPECT_EQ(shields(), 2);
  EXPECT_EQ(logs(), "Quality Check-in:45:check_in | 7-Day Streak Milestone:50:streak_bonus");
  EXPECT_EQ(level_total(), 95);
}

TEST_F(DailyCheckIn, AfterAGapTheStreakRestartsAndPaysDayOne) {
  // Day 7 of the old streak would have paid 1.5x and a milestone; the streak really restarts.
  set_streak(6, "2025-03-07");
  add_today(300);
  const CheckInResult result = check_in();
  EXPECT_EQ(result.new_streak, 1);
  EXPECT_EQ(result.points_earned, 5);
  EXPECT_EQ(result.milestone_reward, std::nullopt);
  EXPECT_EQ(result.shield_earned, false);
  EXPECT_EQ(result.check_in->bonus_multiplier, 1.0);
  EXPECT_EQ(logs(), "Basic Check-in:5:check_in");
  EXPECT_EQ(scalar("SELECT is_current FROM streaks WHERE streak_id = 's1'"), 0);
}

TEST_F(DailyCheckIn, UpgradePaysOnlyTheDifference) {
  set_streak(2, "2025-03-09");
  add_today(300);
  ASSERT_EQ(check_in().points_earned, 5);

  add_today(1500);  // now 1800 focus seconds: standard
  clock.set(at("2025-03-10T15:00:00Z"));
  const CheckInResult result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::Upgraded);
  EXPECT_EQ(result.points_earned, 10);
  EXPECT_EQ(result.check_in->total_points, 15);
  EXPECT_EQ(result.new_streak, 3);
  EXPECT_EQ(result.milestone_reward, std::nullopt);
  EXPECT_EQ(result.shield_earned, false);
  EXPECT_EQ(logs(), "Basic Check-in:5:check_in | Standard Check-in Upgrade:10:check_in");
  EXPECT_EQ(level_total(), 15);
  EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 3);
  // The stored row keeps its first creation time.
  EXPECT_EQ(text("SELECT created_at FROM check_ins"), "2025-03-10T12:00:00+00:00");
  EXPECT_EQ(result.check_in->created_at, at("2025-03-10T15:00:00Z"));

  // The same tier again, or a lower one, changes nothing.
  const CheckInResult again = check_in();
  EXPECT_EQ(again.status, CheckInStatus::AlreadyCheckedIn);
  EXPECT_EQ(again.check_in->total_points, 15);
  EXPECT_EQ(again.points_earned, std::nullopt);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 2);
}

TEST_F(DailyCheckIn, UpgradeOnAMilestoneDayKeepsTheMilestone) {
  set_streak(6, "2025-03-09");
  add_today(300);
  ASSERT_EQ(check_in().points_earned, 57);  // 7 + the day-7 milestone of 50

  add_today(1500);
  const CheckInResult result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::Upgraded);
  EXPECT_EQ(result.points_earned, 15);  // 22 - 7
  EXPECT_EQ(result.check_in->total_points, 72);
  EXPECT_EQ(result.milestone_reward, std::nullopt);
  EXPECT_EQ(level_total(), 72);
  EXPECT_EQ(shields(), 1);  // earned once, by the first run
}

TEST_F(DailyCheckIn, StoredRecordsWithoutTierOrValidityAreCheckedInAgain) {
  CheckIn stored;
  stored.date = "2025-03-10";
  stored.is_valid = true;
  stored.is_makeup = true;
  stored.created_at = at("2025-03-10T08:00:00Z");
  ASSERT_TRUE(save_check_in_row(*db, stored).ok());
  add_today(300);
  CheckInResult result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::Upgraded);  // a valid record without tier
  EXPECT_EQ(result.points_earned, 5);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM streaks"), 0);

  stored.is_valid = false;
  stored.tier = CheckInTier::Perfect;
  ASSERT_TRUE(save_check_in_row(*db, stored).ok());
  result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::Success);  // an invalid record counts as none
  EXPECT_EQ(result.new_streak, 1);
  EXPECT_EQ(scalar("SELECT is_makeup FROM check_ins"), 1);
  EXPECT_EQ(text("SELECT created_at FROM check_ins"), "2025-03-10T08:00:00+00:00");
}

TEST_F(DailyCheckIn, ValidRecordAnswersNotQualifiedOnceFocusDrops) {
  add_today(300);
  ASSERT_EQ(check_in().status, CheckInStatus::Success);
  exec("DELETE FROM activity_events");
  const CheckInResult result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::NotQualified);
  EXPECT_FALSE(result.check_in);
  EXPECT_EQ(scalar("SELECT is_valid FROM check_ins"), 1);
}

TEST_F(DailyCheckIn, TodayIsTheLocalDay) {
  use_zone("CST-8");
  clock.set(at("2025-03-10T17:00:00Z"));                   // 01:00 on 11 March, local
  add_event("app_dev", at("2025-03-10T15:00:00Z"), 3600);  // 23:00 on 10 March, local
  add_event("app_dev", at("2025-03-10T16:10:00Z"), 600);   // 00:10 on 11 March, local
  const CheckInResult result = check_in();
  EXPECT_EQ(result.status, CheckInStatus::Success);
  EXPECT_EQ(result.check_in->date, "2025-03-11");
  EXPECT_EQ(result.check_in->focus_sec, 600);
}

TEST_F(DailyCheckIn, FailedPaymentUndoesTheWholeCheckIn) {
  set_streak(3, "2025-03-09");
  add_today(300);
  exec("DROP TABLE point_logs");
  auto result = process_daily_check_in(*db, clock);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "添加积分失败: no such table: point_logs");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM check_ins"), 0);
  EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 3);
}

}  // namespace
}  // namespace dw
