// The quest commands as the page reaches them: the day's list, the bonus and failure texts.

#include <gtest/gtest.h>

#include <string>

#include "gamification_commands_fixture.h"

namespace dw {
namespace {

class QuestCommands : public testing::GamificationCommands {};

TEST_F(QuestCommands, TheDaysQuestsFollowTheDayUntilTheBonusIsClaimed) {
  add_today(1800, 600);
  // 2025-03-10 draws focus_30m, goal_complete, app_variety.
  EXPECT_EQ(call("get_daily_quests"),
            R"([{"questType":"focus_30m","targetValue":1800,"rewardPoints":10,)"
            R"("currentValue":1800,"completed":true,"bonusClaimed":false},)"
            R"({"questType":"goal_complete","targetValue":1,"rewardPoints":10,)"
            R"("currentValue":0,"completed":false,"bonusClaimed":false},)"
            R"({"questType":"app_variety","targetValue":3,"rewardPoints":5,)"
            R"("currentValue":2,"completed":false,"bonusClaimed":false}])");
  EXPECT_EQ(call("claim_quest_bonus"), "false");

  exec("INSERT INTO apps (app_id, process_name, display_name) VALUES ('app3', 'third', 'T')");
  add_event("app3", local_day_start(today(clock)).plus_seconds(9000), 60);
  call("create_goal", R"({"goal":["g","daily_active","Active",60,"seconds",null,false,true,)"
                      R"("2025-03-01T00:00:00Z","2025-03-01T00:00:00Z"]})");
  // The bonus reads the stored flags: the quests count once the list was fetched again.
  EXPECT_EQ(call("claim_quest_bonus"), "false");
  call("get_goals_with_progress", R"({"date":"2025-03-10"})");
  call("get_daily_quests");
  EXPECT_EQ(call("claim_quest_bonus"), "true");
  EXPECT_EQ(call("claim_quest_bonus"), "false");
  EXPECT_EQ(call("get_daily_quests"),
            R"([{"questType":"focus_30m","targetValue":1800,"rewardPoints":10,)"
            R"("currentValue":1800,"completed":true,"bonusClaimed":true},)"
            R"({"questType":"goal_complete","targetValue":1,"rewardPoints":10,)"
            R"("currentValue":1,"completed":true,"bonusClaimed":true},)"
            R"({"questType":"app_variety","targetValue":3,"rewardPoints":5,)"
            R"("currentValue":3,"completed":true,"bonusClaimed":true}])");
  EXPECT_EQ(level_total(), 20);
}

TEST_F(QuestCommands, FailuresAreAnsweredWithTheStepsText) {
  exec(
      "CREATE TRIGGER refuse BEFORE UPDATE OF current_value ON daily_quests "
      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  EXPECT_EQ(call("get_daily_quests"), "error: 检查任务进度失败: disk says no");
  exec("DROP TRIGGER refuse");
  exec("UPDATE daily_quests SET completed = 1");
  exec(
      "INSERT INTO user_level (id, total_points, current_level, points_to_next, updated_at) "
      "VALUES ('main', 9223372036854775800, 30, 0, 'x')");
  EXPECT_EQ(call("claim_quest_bonus"), "error: 检查 bonus 失败: 积分总数超出范围");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE bonus_claimed = 1"), 0);
  exec("DROP TABLE daily_quests");
  EXPECT_EQ(call("get_daily_quests"), "error: 生成每日任务失败: no such table: daily_quests");
  EXPECT_EQ(call("claim_quest_bonus"), "false");  // a state that cannot be read pays nothing
}

}  // namespace
}  // namespace dw
