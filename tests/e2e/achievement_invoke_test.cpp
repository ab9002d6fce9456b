// Achievements and the day metrics as the page reaches them through the command driver: time
// recorded by the tracking loop, a pass, the announcement of each unlock once, the list.

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(InvokeTest, AchievementsAreEarnedAnnouncedOnceAndListed) {
  // Eleven minutes in a terminal, which the preset rules count as focused work.
  DriverRun r = run({
      R"({"clock":"2025-03-03T09:00:00Z"})",
      R"({"desktop":{"front":{"name":"Terminal","pid":7},"page":null,"idle":0}})",
      R"({"cmd":"start_tracking","args":{}})",
      R"({"advance":660})",
      R"({"cmd":"stop_tracking","args":{}})",
      R"({"cmd":"get_usage_days","args":{}})",
      R"({"cmd":"get_total_focus_seconds","args":{}})",
      R"({"cmd":"get_unnotified_achievements","args":{}})",
      R"({"cmd":"evaluate_achievements","args":{}})",
      R"({"cmd":"evaluate_achievements","args":{}})",
      R"({"cmd":"get_unnotified_achievements","args":{}})",
      R"({"cmd":"mark_achievement_notified","args":{"achievementId":"ach_first_day"}})",
      R"({"cmd":"check_and_notify_achievements","args":{}})",
      R"({"cmd":"check_and_notify_achievements","args":{}})",
      R"({"cmd":"update_achievement_progress","args":{"achievementId":"ach_focus_1h","progress":150}})",
      R"({"cmd":"unlock_achievement","args":{"achievementId":"ach_comeback"}})",
      R"({"cmd":"get_achievements_with_status","args":{}})",
      R"({"cmd":"update_achievement_progress","args":{"achievementId":"ach_focus_1h"}})",
      R"({"cmd":"unlock_achievement","args":{"achievementId":7}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), 19u);
  EXPECT_EQ(r.replies[5], R"({"ok":1})");
  EXPECT_EQ(r.replies[6], R"({"ok":660})");
  EXPECT_EQ(r.replies[7], R"({"ok":[]})");
  EXPECT_EQ(r.replies[8], R"({"ok":["ach_daily_10min","ach_first_day","ach_efficiency_80",)"
                          R"("ach_efficiency_90","ach_efficiency_95","ach_efficiency_100"]})");
  EXPECT_EQ(r.replies[9], R"({"ok":[]})");
  // Pending, in the definitions' own form.
  EXPECT_TRUE(contains(
      r.replies[10],
      R"({"achievementId":"ach_daily_10min","name":"打卡到此","description":"单日活跃满 10 分钟",)"
      R"("icon":"✅","category":"beginner","conditionType":"single_day",)"
      R"("conditionMetric":"active_sec","conditionValue":600,"points":5,"rarity":"common",)"
      R"("hidden":false,"startDate":null,"endDate":null})"))
      << r.replies[10];
  EXPECT_TRUE(contains(r.replies[10], "ach_first_day"));
  EXPECT_EQ(r.replies[11], R"({"ok":null})");
  EXPECT_TRUE(contains(r.replies[12], "ach_efficiency_100")) << r.replies[12];
  EXPECT_FALSE(contains(r.replies[12], "ach_first_day"));
  EXPECT_EQ(r.replies[13], R"({"ok":[]})");
  EXPECT_EQ(r.replies[14], R"({"ok":null})");
  EXPECT_EQ(r.replies[15], R"({"ok":null})");
  EXPECT_TRUE(contains(r.replies[16], R"("achievementId":"ach_focus_1h",)") &&
              contains(r.replies[16], R"("unlocked":false,"unlockedAt":null,"progress":99})"))
      << r.replies[16];
  EXPECT_TRUE(contains(r.replies[16],
                       R"("unlocked":true,"unlockedAt":"2025-03-03T09:11:00Z","progress":100})"));
  EXPECT_EQ(r.replies[17],
            R"({"err":"invalid args `progress` for command `update_achievement_progress`: )"
            R"(command update_achievement_progress missing required key progress"})");
  EXPECT_TRUE(contains(
      r.replies[18], R"({"err":"invalid args `achievementId` for command `unlock_achievement`: )"))
      << r.replies[18];
  EXPECT_EQ(count("SELECT COUNT(*) FROM user_achievements WHERE notified = 1"), 6);
}

// An unlock that earlier unlocks earn is made by the next pass, without waiting for another write.
TEST_F(InvokeTest, AnUnlockEarnedByTheUnlocksOfAPassComesWithTheNextPass) {
  DriverRun r = run({
      R"({"clock":"2025-03-03T09:00:00Z"})",
      R"({"desktop":{"front":{"name":"Terminal","pid":7},"page":null,"idle":0}})",
      R"({"cmd":"start_tracking","args":{}})",
      R"({"advance":18000})",
      R"({"cmd":"stop_tracking","args":{}})",
      R"({"cmd":"evaluate_achievements","args":{}})",
      R"({"cmd":"evaluate_achievements","args":{}})",
      R"({"cmd":"evaluate_achievements","args":{}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), 8u);
  EXPECT_TRUE(contains(r.replies[5], R"("ach_hunter_10")")) << r.replies[5];
  EXPECT_FALSE(contains(r.replies[5], R"("ach_hunter_20")")) << r.replies[5];
  EXPECT_EQ(r.replies[6], R"({"ok":["ach_hunter_20"]})");
  EXPECT_EQ(r.replies[7], R"({"ok":[]})");
  EXPECT_EQ(count("SELECT progress FROM user_achievements WHERE achievement_id = 'ach_hunter_30'"),
            80);
}

}  // namespace
