// Daily quests, goals and the gamification overview through the command driver.

#include <string>
#include <vector>

#include "invoke_fixture.h"
#include "support/test_time.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;
using dw::testing::ScopedZone;

constexpr const char* kPin = R"({"clock":"2025-03-01T12:00:00Z"})";

TEST_F(InvokeTest, DailyQuestsAreTheSameOnEveryStartAndTheBonusWaitsForAllThree) {
  ScopedZone zone("UTC");
  const std::string quests =
      R"({"ok":[{"questType":"cat_variety","targetValue":2,"rewardPoints":5,"currentValue":0,)"
      R"("completed":false,"bonusClaimed":false},{"questType":"focus_30m","targetValue":1800,)"
      R"("rewardPoints":10,"currentValue":0,"completed":false,"bonusClaimed":false},)"
      R"({"questType":"early_start","targetValue":1,"rewardPoints":10,"currentValue":0,)"
      R"("completed":false,"bonusClaimed":false}]})";
  DriverRun r = run({kPin, R"({"cmd":"get_daily_quests","args":{}})",
                     R"({"cmd":"claim_quest_bonus","args":{}})"});
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{R"({"ok":null})", quests, R"({"ok":false})"}));
  DriverRun again = run({kPin, R"({"cmd":"get_daily_quests","args":{}})"});
  EXPECT_EQ(again.replies, (std::vector<std::string>{R"({"ok":null})", quests}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM daily_quests"), 3);
}

TEST_F(InvokeTest, GoalsAreKeptMeasuredAndRemoved) {
  ScopedZone zone("UTC");
  const std::string goal =
      R"({"goalId":"g","goalType":"daily_active","name":"Active","targetValue":0,)"
      R"("targetUnit":"seconds","categoryId":null,"isLimit":true,"enabled":true,)"
      R"("createdAt":"2025-02-01T00:00:00Z","updatedAt":"2025-03-01T12:00:00Z"})";
  DriverRun r = run({
      kPin,
      R"({"cmd":"create_goal","args":{"goal":{"goalId":"g","goalType":"daily_focus",)"
      R"("name":"Focus","targetValue":1800,"targetUnit":"seconds","isLimit":false,)"
      R"("enabled":true,"createdAt":"2025-02-01T00:00:00Z","updatedAt":"2025-02-01T00:00:00Z"}}})",
      R"({"cmd":"update_goal","args":{"goal":["g","daily_active","Active",0,"seconds",null,)"
      R"(true,true,"2025-02-01T00:00:00Z","2025-02-01T00:00:00Z"]}})",
      R"({"cmd":"get_all_goals","args":{}})",
      R"({"cmd":"get_goals_with_progress","args":{"date":"2025-3-1"}})",
      R"({"cmd":"update_goal_progress","args":{"progress":{"goalId":"g","date":"2025-2-28",)"
      R"("currentValue":5,"targetValue":0,"completed":false}}})",
      R"({"cmd":"get_goals_with_progress","args":{"date":"2025-02-30"}})",
      R"({"cmd":"delete_goal","args":{"goalId":"g"}})",
      R"({"cmd":"get_all_goals","args":{}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies,
            (std::vector<std::string>{
                R"({"ok":null})",
                R"({"ok":null})",
                R"({"ok":null})",
                R"({"ok":[)" + goal + "]}",
                R"({"ok":[)" + goal.substr(0, goal.size() - 1) +
                    R"(,"progress":{"id":"g_2025-03-01","goalId":"g","date":"2025-03-01",)"
                    R"("currentValue":0,"targetValue":0,"completed":true,)"
                    R"("completedAt":"2025-03-01T12:00:00Z"}}]})",
                R"({"ok":null})",
                R"({"err":"获取目标进度失败: input is out of range"})",
                R"({"ok":null})",
                R"({"ok":[]})",
            }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM goal_progress"), 0);
}

TEST_F(InvokeTest, TheGamificationOverviewOfAFreshStart) {
  ScopedZone zone("UTC");
  DriverRun r = run({kPin, R"({"cmd":"get_gamification_stats","args":{}})"});
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies,
            (std::vector<std::string>{
                R"({"ok":null})",
                R"({"ok":{"level":{"totalPoints":0,"currentLevel":1,"pointsToNext":100,)"
                R"("updatedAt":"2025-03-01T12:00:00Z"},"checkInStats":{"currentStreak":0,)"
                R"("longestStreak":0,"totalCheckIns":0,"todayCheckedIn":false,)"
                R"("recentCheckIns":[],"protectionShields":0,)"
                R"("nextMilestone":{"days":7,"reward":50,"daysRemaining":7}},)"
                R"("recentAchievements":[],"goalsToday":[]}})",
            }));
}

}  // namespace
