// The goal commands as the page reaches them: replies, argument errors and failure texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "gamification_commands_fixture.h"

namespace dw {
namespace {

using ::testing::StartsWith;

class GoalCommands : public testing::GamificationCommands {
 protected:
  static std::string goal_json(const char* id, const char* created, int64_t target = 600,
                               const char* type = "daily_focus") {
    return std::string(R"({"goal":{"goalId":")") + id + R"(","goalType":")" + type +
           R"(","name":"Focus","targetValue":)" + std::to_string(target) +
           R"(,"targetUnit":"seconds","isLimit":false,"enabled":true,"createdAt":")" + created +
           R"(","updatedAt":")" + created + R"("}})";
  }
};

TEST_F(GoalCommands, GoalsAreCreatedListedUpdatedAndDeleted) {
  EXPECT_EQ(call("get_all_goals"), "[]");
  EXPECT_EQ(call("create_goal", goal_json("a", "2025-03-01T08:00:00Z")), "null");
  EXPECT_EQ(call("create_goal", goal_json("b", "2025-03-02T08:00:00.5+01:00")), "null");
  EXPECT_EQ(call("create_goal", goal_json("a", "2025-03-03T08:00:00Z")),
            "error: 创建目标失败: UNIQUE constraint failed: goals.goal_id");
  EXPECT_EQ(call("get_all_goals"),
            R"([{"goalId":"b","goalType":"daily_focus","name":"Focus","targetValue":600,)"
            R"("targetUnit":"seconds","categoryId":null,"isLimit":false,"enabled":true,)"
            R"("createdAt":"2025-03-02T07:00:00.500Z","updatedAt":"2025-03-02T07:00:00.500Z"},)"
            R"({"goalId":"a","goalType":"daily_focus","name":"Focus","targetValue":600,)"
            R"("targetUnit":"seconds","categoryId":null,"isLimit":false,"enabled":true,)"
            R"("createdAt":"2025-03-01T08:00:00Z","updatedAt":"2025-03-01T08:00:00Z"}])");

  // The creation time stays; the update time is the server's.
  EXPECT_EQ(call("update_goal",
                 R"({"goal":["a","category_limit","Chat",1800,"seconds","cat_other",true,false,)"
                 R"("2020-01-01T00:00:00Z","2020-01-01T00:00:00Z"]})"),
            "null");
  EXPECT_THAT(call("get_all_goals"),
              ::testing::HasSubstr(
                  R"({"goalId":"a","goalType":"category_limit","name":"Chat","targetValue":1800,)"
                  R"("targetUnit":"seconds","categoryId":"cat_other","isLimit":true,)"
                  R"("enabled":false,"createdAt":"2025-03-01T08:00:00Z",)"
                  R"("updatedAt":"2025-03-10T12:00:00Z"})"));
  EXPECT_EQ(call("update_goal", goal_json("nobody", "2025-03-01T08:00:00Z")), "null");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goals"), 2);

  EXPECT_EQ(call("get_goals_with_progress", R"({"date":"2025-03-09"})").substr(0, 1), "[");
  EXPECT_EQ(call("get_goals_with_progress", R"({"date":"2025-03-10"})").substr(0, 1), "[");
  EXPECT_EQ(call("delete_goal", R"({"goalId":"a"})"), "null");
  EXPECT_EQ(call("delete_goal", R"({"goalId":"a"})"), "null");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goals"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress WHERE goal_id = 'a'"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress WHERE goal_id = 'b'"), 2);
}

TEST_F(GoalCommands, AFailedDeletionKeepsTheGoalAndItsProgress) {
  EXPECT_EQ(call("create_goal", goal_json("a", "2025-03-01T08:00:00Z")), "null");
  call("get_goals_with_progress", R"({"date":"2025-03-10"})");
  exec(
      "CREATE TRIGGER refuse BEFORE DELETE ON goal_progress "
      "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
  EXPECT_EQ(call("delete_goal", R"({"goalId":"a"})"), "error: 删除目标失败: disk says no");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goals"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress"), 1);
}

TEST_F(GoalCommands, ProgressIsAnsweredWithEachGoal) {
  add_today(900, 300);
  EXPECT_EQ(call("get_goals_with_progress", R"({"date":"2025-03-10"})"), "[]");
  EXPECT_EQ(call("create_goal", goal_json("a", "2025-03-01T08:00:00Z", 900)), "null");
  EXPECT_EQ(call("get_goals_with_progress", R"({"date":"2025-3-10"})"),
            R"([{"goalId":"a","goalType":"daily_focus","name":"Focus","targetValue":900,)"
            R"("targetUnit":"seconds","categoryId":null,"isLimit":false,"enabled":true,)"
            R"("createdAt":"2025-03-01T08:00:00Z","updatedAt":"2025-03-01T08:00:00Z",)"
            R"("progress":{"id":"a_2025-03-10","goalId":"a","date":"2025-03-10",)"
            R"("currentValue":900,"targetValue":900,"completed":true,)"
            R"("completedAt":"2025-03-10T12:00:00Z"}}])");
  EXPECT_EQ(text("SELECT date FROM goal_progress"), "2025-03-10");
}

TEST_F(GoalCommands, StoredProgressTakesItsIdFromTheGoalAndTheDate) {
  EXPECT_EQ(call("update_goal_progress",
                 R"({"progress":{"id":"x","goalId":"g","date":"2024-5-1","currentValue":10,)"
                 R"("targetValue":60,"completed":false}})"),
            "null");
  EXPECT_EQ(call("update_goal_progress",
                 R"({"progress":["y","g","2024-05-01",70,999,true,"2024-05-01T10:00:00Z"]})"),
            "null");
  EXPECT_EQ(text("SELECT id || ' ' || date || ' ' || current_value || ' ' || target_value || "
                 "' ' || completed || ' ' || completed_at FROM goal_progress"),
            "g_2024-05-01 2024-05-01 70 60 1 2024-05-01T10:00:00+00:00");
}

TEST_F(GoalCommands, ADateThatIsNoCalendarDayIsRefused) {
  struct Case {
    const char* date;
    const char* reason;
  };
  const Case cases[] = {
      {"2024-02-30", "input is out of range"},
      {"yesterday", "input contains invalid characters"},
      {"2024-05", "premature end of input"},
      {"2024-05-01T00:00", "trailing input"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call("get_goals_with_progress", std::string(R"({"date":")") + c.date + "\"}"),
              std::string("error: 获取目标进度失败: ") + c.reason);
    EXPECT_EQ(call("update_goal_progress",
                   std::string(R"({"progress":{"goalId":"g","date":")") + c.date +
                       R"(","currentValue":1,"targetValue":1,"completed":true}})"),
              std::string("error: 更新目标进度失败: ") + c.reason);
  }
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress"), 0);
}

TEST_F(GoalCommands, ArgumentsThatCannotBeReadAreRefusedBeforeAnythingRuns) {
  struct Case {
    const char* command;
    const char* args;
    const char* reply;
  };
  const Case cases[] = {
      {"create_goal", "{}",
       "invalid args `goal` for command `create_goal`: command create_goal missing required "
       "key goal"},
      {"create_goal",
       R"({"goal":{"goalId":"a","goalType":"weekly","name":"n","targetValue":1,)"
       R"("targetUnit":"s","isLimit":false,"enabled":true,"createdAt":"2025-03-01T00:00:00Z",)"
       R"("updatedAt":"2025-03-01T00:00:00Z"}})",
       "invalid args `goal` for command `create_goal`: unknown variant `weekly`, expected one "
       "of `daily_focus`, `daily_active`, `category_limit`, `category_target`, `efficiency`"},
      {"update_goal",
       R"({"goal":{"goalId":"a","goalType":"efficiency","name":"n","targetValue":1,)"
       R"("targetUnit":"s","isLimit":false,"enabled":true,"createdAt":"2025-03-01T00:00:00Z"}})",
       "invalid args `goal` for command `update_goal`: missing field `updatedAt`"},
      {"delete_goal", "{}",
       "invalid args `goalId` for command `delete_goal`: command delete_goal missing required "
       "key goalId"},
      {"get_goals_with_progress", "{}",
       "invalid args `date` for command `get_goals_with_progress`: command "
       "get_goals_with_progress missing required key date"},
      {"update_goal_progress",
       R"({"progress":{"date":"2025-03-10","currentValue":1,"targetValue":1,"completed":true}})",
       "invalid args `progress` for command `update_goal_progress`: missing field `goalId`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.command, c.args), std::string("error: ") + c.reply) << c.command;
  }
  EXPECT_THAT(call("get_goals_with_progress", R"({"date":20250310})"),
              StartsWith("error: invalid args `date` for command `get_goals_with_progress`: "));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goals"), 0);
}

TEST_F(GoalCommands, StorageFailuresAreAnsweredWithTheCommandsText) {
  exec("DROP TABLE goals");
  EXPECT_EQ(call("get_all_goals"), "error: 获取目标失败: no such table: goals");
  EXPECT_EQ(call("get_goals_with_progress", R"({"date":"2025-03-10"})"),
            "error: 获取目标进度失败: no such table: goals");
  EXPECT_EQ(call("create_goal", goal_json("a", "2025-03-01T08:00:00Z")),
            "error: 创建目标失败: no such table: goals");
  EXPECT_EQ(call("update_goal", goal_json("a", "2025-03-01T08:00:00Z")),
            "error: 更新目标失败: no such table: goals");
  EXPECT_EQ(call("delete_goal", R"({"goalId":"a"})"), "error: 删除目标失败: no such table: goals");
  exec("DROP TABLE goal_progress");
  EXPECT_EQ(call("update_goal_progress",
                 R"({"progress":{"goalId":"g","date":"2025-03-10","currentValue":1,)"
                 R"("targetValue":1,"completed":true}})"),
            "error: 更新目标进度失败: no such table: goal_progress");
}

}  // namespace
}  // namespace dw
