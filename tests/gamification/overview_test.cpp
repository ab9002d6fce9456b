// The gamification overview: its exact reply on a fresh and on a used database, the latest
// unlocked achievements, and the failure of each step.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gamification_commands_fixture.h"

namespace dw {
namespace {

class Overview : public testing::GamificationCommands {
 protected:
  void add_definition(const char* id, int points) {
    exec(
        "INSERT INTO achievements (achievement_id, name, description, icon, category, "
        "condition_type, condition_metric, condition_value, points, rarity, hidden) "
        "VALUES (?1, ?1, 'd', 'i', 'beginner', 'cumulative', 'm', 1, ?2, 'common', 0)",
        id, points);
  }
  void set_progress(const char* id, int progress, const char* unlocked_at) {
    exec(
        "INSERT INTO user_achievements (achievement_id, unlocked_at, progress, notified) "
        "VALUES (?1, ?2, ?3, 0)",
        id, unlocked_at, progress);
  }
  static std::string unlocked_json(const char* id, int points, const char* at) {
    return std::string(R"({"achievementId":")") + id + R"(","name":")" + id +
           R"(","description":"d","icon":"i","category":"beginner","conditionType":"cumulative",)"
           R"("conditionMetric":"m","conditionValue":1,"points":)" +
           std::to_string(points) +
           R"(,"rarity":"common","hidden":false,"startDate":null,"endDate":null,"unlocked":true,)"
           R"("unlockedAt":")" +
           at + R"(","progress":100})";
  }
};

TEST_F(Overview, AFreshDatabaseShowsLevelOneAndNothingElse) {
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM user_level"), 0);
  EXPECT_EQ(call("get_gamification_stats"),
            R"({"level":{"totalPoints":0,"currentLevel":1,"pointsToNext":100,)"
            R"("updatedAt":"2025-03-10T12:00:00Z"},)"
            R"("checkInStats":{"currentStreak":0,"longestStreak":0,"totalCheckIns":0,)"
            R"("todayCheckedIn":false,"recentCheckIns":[],"protectionShields":0,)"
            R"("nextMilestone":{"days":7,"reward":50,"daysRemaining":7}},)"
            R"("recentAchievements":[],"goalsToday":[]})");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM user_level"), 1);
}

TEST_F(Overview, AUsedDatabaseShowsTheLatestUnlocksAndTodaysGoals) {
  for (int i = 1; i <= 6; ++i) add_definition(("a" + std::to_string(i)).c_str(), 10 * i);
  set_progress("a1", 100, "2025-03-10T08:00:00+00:00");
  set_progress("a2", 100, "2025-03-10T11:00:00+00:00");
  set_progress("a3", 120, "2025-03-10T10:30:00+01:00");  // 09:30 UTC
  set_progress("a4", 99, "2025-03-10T11:59:00+00:00");   // not unlocked
  set_progress("a5", 100, "2025-03-10T10:00:00+00:00");
  set_progress("a6", 100, "2025-03-10T11:00:00+00:00");     // same time as a2: list order
  set_progress("ghost", 100, "2025-03-10T11:59:00+00:00");  // names no definition
  add_today(1200, 600);
  call("add_points", R"({"source":"share","points":150,"description":"x"})");
  call("process_daily_check_in");
  call("create_goal", R"({"goal":["g","daily_focus","Focus",1200,"seconds",null,false,true,)"
                      R"("2025-03-01T00:00:00Z","2025-03-01T00:00:00Z"]})");
  call("create_goal",
       R"({"goal":["off","category_limit","Chat",60,"seconds","cat_other",true,false,)"
       R"("2025-03-02T00:00:00Z","2025-03-02T00:00:00Z"]})");

  const std::string expected =
      R"({"level":)" + call("get_user_level") + R"(,"checkInStats":)" + call("get_check_in_stats") +
      R"(,"recentAchievements":[)" + unlocked_json("a2", 20, "2025-03-10T11:00:00Z") + "," +
      unlocked_json("a6", 60, "2025-03-10T11:00:00Z") + "," +
      unlocked_json("a5", 50, "2025-03-10T10:00:00Z") + R"(],"goalsToday":)" +
      call("get_goals_with_progress", R"({"date":"2025-03-10"})") + "}";
  EXPECT_EQ(call("get_gamification_stats"), expected);
  EXPECT_THAT(expected, ::testing::HasSubstr(R"("totalPoints":)"));
  EXPECT_THAT(expected, ::testing::HasSubstr(R"("todayCheckedIn":true)"));
  EXPECT_THAT(expected, ::testing::HasSubstr(R"("goalsToday":[{"goalId":"off")"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress WHERE date = '2025-03-10'"), 2);

  // An unlock newer than all of them comes first and pushes the third out.
  exec("UPDATE user_achievements SET progress = 100, unlocked_at = ?1 WHERE achievement_id = 'a1'",
       "2025-03-10T11:30:00Z");
  EXPECT_THAT(call("get_gamification_stats"),
              ::testing::HasSubstr(R"("recentAchievements":[{"achievementId":"a1",)"));
}

TEST_F(Overview, EachFailingStepAnswersItsOwnText) {
  struct Case {
    const char* table;
    const char* reply;
  };
  const Case cases[] = {
      {"goals", "error: 获取目标失败: no such table: goals"},
      {"user_achievements", "error: 获取成就失败: no such table: user_achievements"},
      {"check_ins", "error: 获取打卡统计失败: no such table: check_ins"},
      {"user_level", "error: 获取等级失败: no such table: user_level"},
  };
  for (const Case& c : cases) {
    exec(std::string("DROP TABLE ") + c.table);
    EXPECT_EQ(call("get_gamification_stats"), c.reply) << c.table;
  }
}

}  // namespace
}  // namespace dw
