#include "gamification/check_in_stats.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "gamification/check_in_store.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using CheckInStatsTest = testing::GamificationTest;

void store(Database& db, const std::string& date, bool valid) {
  CheckIn c;
  c.date = date;
  c.is_valid = valid;
  c.created_at = at("2025-03-01T00:00:00Z");
  ASSERT_TRUE(save_check_in_row(db, c).ok());
}

TEST_F(CheckInStatsTest, EmptyDatabase) {
  auto stats = compute_check_in_stats(*db, clock);
  ASSERT_TRUE(stats.ok()) << stats.error();
  EXPECT_EQ(write_check_in_stats_json(*stats).dump(),
            R"({"currentStreak":0,"longestStreak":0,"totalCheckIns":0,"todayCheckedIn":false,)"
            R"("recentCheckIns":[],"protectionShields":0,)"
            R"("nextMilestone":{"days":7,"reward":50,"daysRemaining":7}})");
}

TEST_F(CheckInStatsTest, GathersStreaksCountsAndTheNewestSevenRecords) {
  exec(
      "INSERT INTO streaks (streak_id, start_date, end_date, length, is_current) VALUES "
      "('old', '2024-01-01', '2024-02-10', 41, 0)");
  set_streak(7, "2025-03-09");
  set_shields(2);
  for (int day = 1; day <= 9; ++day) {
    store(*db, fmt::format("2025-03-{:02}", day), day % 2 == 1);
  }
  store(*db, "2025-03-10", false);  // today, not valid

  auto stats = compute_check_in_stats(*db, clock);
  ASSERT_TRUE(stats.ok()) << stats.error();
  EXPECT_EQ(stats->current_streak, 7);
  EXPECT_EQ(stats->longest_streak, 41);
  EXPECT_EQ(stats->total_check_ins, 5);
  EXPECT_FALSE(stats->today_checked_in);
  ASSERT_EQ(stats->recent_check_ins.size(), 7u);
  EXPECT_EQ(stats->recent_check_ins.front().date, "2025-03-10");
  EXPECT_EQ(stats->recent_check_ins.back().date, "2025-03-04");
  EXPECT_EQ(stats->protection_shields, 2);
  EXPECT_EQ(stats->next_milestone, (StreakMilestone{14, 100, 7}));

  store(*db, "2025-03-10", true);
  EXPECT_TRUE(compute_check_in_stats(*db, clock)->today_checked_in);
}

TEST_F(CheckInStatsTest, NextMilestoneFollowsTheCurrentStreak) {
  struct Case {
    int32_t length;
    std::optional<StreakMilestone> next;
  };
  const Case cases[] = {
      {99, StreakMilestone{100, 1000, 1}}, {100, std::nullopt}, {150, std::nullopt}};
  for (const Case& c : cases) {
    exec("DELETE FROM streaks");
    set_streak(c.length, "2025-03-10");
    EXPECT_EQ(compute_check_in_stats(*db, clock)->next_milestone, c.next) << c.length;
  }
}

}  // namespace
}  // namespace dw
