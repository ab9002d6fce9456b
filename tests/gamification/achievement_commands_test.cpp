// The achievement commands as the page reaches them: replies, argument errors and the texts of
// storage failures.

#include <gtest/gtest.h>

#include <string>

#include "gamification_commands_fixture.h"

namespace dw {
namespace {

class AchievementCommands : public testing::GamificationCommands {
 protected:
  void refuse(const char* when) {
    exec(std::string("CREATE TRIGGER refuse ") + when +
         " ON user_achievements BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
};

TEST_F(AchievementCommands, DayMetricsAnswerBareNumbers) {
  EXPECT_EQ(call("get_usage_days"), "0");
  EXPECT_EQ(call("get_total_focus_seconds"), "0");
  add_today(120, 60);
  add_event("app_dev", testing::at("2025-03-01T10:00:00Z"), 30);
  EXPECT_EQ(call("get_usage_days"), "2");
  EXPECT_EQ(call("get_total_focus_seconds"), "150");
}

TEST_F(AchievementCommands, ArgumentsAreReadByTheirKeys) {
  EXPECT_EQ(call("update_achievement_progress", R"({"achievementId":"a","progress":"40"})"),
            "error: invalid args `progress` for command `update_achievement_progress`: "
            "invalid type: string \"40\", expected i32");
  EXPECT_EQ(call("update_achievement_progress", R"({"achievementId":"a","progress":2147483648})"),
            "error: invalid args `progress` for command `update_achievement_progress`: "
            "invalid value: integer `2147483648`, expected i32");
  EXPECT_EQ(call("mark_achievement_notified"),
            "error: invalid args `achievementId` for command `mark_achievement_notified`: "
            "command mark_achievement_notified missing required key achievementId");
  EXPECT_EQ(call("update_achievement_progress", R"({"achievementId":"a","progress":-3})"), "null");
  EXPECT_EQ(scalar("SELECT progress FROM user_achievements WHERE achievement_id = 'a'"), -3);
}

TEST_F(AchievementCommands, WriteFailuresAnswerTheirTexts) {
  refuse("BEFORE INSERT");
  EXPECT_EQ(call("update_achievement_progress", R"({"achievementId":"a","progress":5})"),
            "error: 更新成就进度失败: refused");
  EXPECT_EQ(call("unlock_achievement", R"({"achievementId":"a"})"), "error: 解锁成就失败: refused");
  exec("DROP TRIGGER refuse");
  refuse("BEFORE UPDATE OF notified");
  EXPECT_EQ(call("unlock_achievement", R"({"achievementId":"ach_first_day"})"), "null");
  EXPECT_EQ(call("mark_achievement_notified", R"({"achievementId":"ach_first_day"})"),
            "error: 标记成就失败: refused");
  // Reading and marking are one step: when marking fails nothing is announced or marked.
  EXPECT_EQ(call("check_and_notify_achievements"), "error: 获取未通知成就失败: refused");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM user_achievements WHERE notified = 1"), 0);
  exec("DROP TRIGGER refuse");
  EXPECT_NE(call("check_and_notify_achievements").find("ach_first_day"), std::string::npos);
}

TEST_F(AchievementCommands, ReadFailuresAnswerTheirTexts) {
  exec("DROP TABLE user_achievements");
  EXPECT_EQ(call("evaluate_achievements"), "error: 评估成就失败: no such table: user_achievements");
  EXPECT_EQ(call("get_achievements_with_status"),
            "error: 获取成就失败: no such table: user_achievements");
  EXPECT_EQ(call("get_unnotified_achievements"),
            "error: 获取未通知成就失败: no such table: user_achievements");
  EXPECT_EQ(call("check_and_notify_achievements"),
            "error: 获取未通知成就失败: no such table: user_achievements");
}

}  // namespace
}  // namespace dw
