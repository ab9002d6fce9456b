// The commands as the page reaches them: names, argument errors and reply texts.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "gamification_commands_fixture.h"

namespace dw {
namespace {

using testing::GamificationCommands;

TEST_F(GamificationCommands, EveryCommandAnswersOnAFreshDatabase) {
  EXPECT_EQ(call("get_user_level"), R"({"totalPoints":0,"currentLevel":1,"pointsToNext":100,)"
                                    R"("updatedAt":"2025-03-10T12:00:00Z"})");
  EXPECT_EQ(call("get_protection_shields"),
            R"({"total":0,"maxHold":2,"usedDates":[],"updatedAt":"2025-03-10T12:00:00+00:00"})");
  EXPECT_EQ(call("get_current_streak"), "null");
  EXPECT_EQ(call("check_streak_break"), R"("active")");
  EXPECT_EQ(call("get_check_in", R"({"date":"2025-03-10"})"), "null");
  EXPECT_EQ(call("get_recent_point_logs", R"({"limit":5})"), "[]");
  EXPECT_EQ(call("get_shield_usage", R"({"year":2025,"month":3})"), "[]");
  EXPECT_EQ(call("get_month_check_ins", R"({"year":2025,"month":3})"), "[]");
  EXPECT_THAT(call("process_daily_check_in"),
              ::testing::StartsWith(R"({"status":"not_qualified")"));
  EXPECT_THAT(call("get_check_in_stats"), ::testing::StartsWith(R"({"currentStreak":0)"));
  EXPECT_THAT(call("get_level_infos"), ::testing::StartsWith(R"([{"level":1,"name":"新手")"));
}

TEST_F(GamificationCommands, AddPointsReadsItsArgumentsAndRefusesAnOverflow) {
  EXPECT_EQ(call("add_points", R"({"source":{"share":null},"points":150,"description":"x"})"),
            R"({"totalPoints":150,"currentLevel":2,"pointsToNext":150,)"
            R"("updatedAt":"2025-03-10T12:00:00Z"})");
  EXPECT_THAT(call("get_recent_point_logs", R"({"limit":5})"),
              ::testing::StartsWith(R"([{"logId")"));
  EXPECT_EQ(call("add_points", R"({"source":"bonus","points":1,"description":"x"})"),
            "error: invalid args `source` for command `add_points`: unknown variant `bonus`, "
            "expected one of `check_in`, `goal_complete`, `achievement`, `streak_bonus`, "
            "`share`");
  EXPECT_EQ(call("add_points", R"({"source":"share","points":1})"),
            "error: invalid args `description` for command `add_points`: command add_points "
            "missing required key description");
  EXPECT_EQ(call("add_points", R"({"source":"share","points":9223372036854775807,)"
                               R"("description":"x"})"),
            "error: 添加积分失败: 积分总数超出范围");
  EXPECT_EQ(level_total(), 150);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);
  EXPECT_THAT(call("get_recent_point_logs", R"({"limit":18446744073709551615})"),
              ::testing::StartsWith("error: 获取积分记录失败: "));
}

TEST_F(GamificationCommands, SaveStreakStoresWhatWasSent) {
  EXPECT_EQ(call("save_streak", R"({"streak":{"streakId":"a","startDate":"2025-03-01",)"
                                R"("length":3,"isCurrent":true}})"),
            "error: invalid args `streak` for command `save_streak`: missing field "
            "`rewardsClaimed`");
  EXPECT_EQ(call("save_streak", R"({"streak":{"streakId":"a","startDate":"2025-03-01",)"
                                R"("endDate":null,"length":3,"isCurrent":true,)"
                                R"("rewardsClaimed":[7]}})"),
            "null");
  EXPECT_EQ(call("save_streak", R"({"streak":["a","2025-03-05","2025-03-09",4,true,[7,14]]})"),
            "null");
  EXPECT_EQ(call("get_current_streak"),
            R"({"streakId":"a","startDate":"2025-03-01","endDate":"2025-03-09","length":4,)"
            R"("isCurrent":true,"rewardsClaimed":[7,14]})");
  EXPECT_THAT(call("save_streak", R"({"streak":["b","x",null,1,false,[1.5]]})"),
              ::testing::StartsWith("error: invalid args `streak` for command `save_streak`: "));
}

TEST_F(GamificationCommands, SaveCheckInKeepsTheStoredCreationAndMakeUp) {
  const char* first =
      R"({"checkIn":{"date":"2025-03-10","activeSec":10,"focusSec":5,"efficiency":0.5,)"
      R"("isValid":true,"isMakeup":true,"createdAt":"2025-03-10T08:00:00Z"}})";
  EXPECT_EQ(call("save_check_in", first), "null");
  EXPECT_EQ(call("get_check_in", R"({"date":"2025-03-10"})"),
            R"({"date":"2025-03-10","activeSec":10,"focusSec":5,"efficiency":0.5,"isValid":true,)"
            R"("isMakeup":true,"createdAt":"2025-03-10T08:00:00Z","tier":null,"basePoints":null,)"
            R"("bonusMultiplier":null,"totalPoints":null})");
  const char* second =
      R"({"checkIn":["2025-03-10",20,15,0.75,false,false,"2025-03-10T09:00:00Z","quality",30,)"
      R"(1.2,36]})";
  EXPECT_EQ(call("save_check_in", second), "null");
  EXPECT_EQ(call("get_month_check_ins", R"({"year":2025,"month":3})"),
            R"([{"date":"2025-03-10","activeSec":20,"focusSec":15,"efficiency":0.75,)"
            R"("isValid":false,"isMakeup":true,"createdAt":"2025-03-10T08:00:00Z",)"
            R"("tier":"quality","basePoints":30,"bonusMultiplier":1.2,"totalPoints":36}])");
  EXPECT_EQ(call("get_check_in", R"({"date":"2025-3-10"})"), "null");
  EXPECT_EQ(call("save_check_in", R"({"checkIn":{"date":"d","activeSec":1,"focusSec":1,)"
                                  R"("efficiency":1,"isValid":true,"isMakeup":false}})"),
            "error: invalid args `checkIn` for command `save_check_in`: missing field "
            "`createdAt`");
  EXPECT_THAT(call("get_shield_usage", R"({"year":2025,"month":-1})"),
              ::testing::StartsWith("error: invalid args `month` for command `get_shield_usage`"));
}

TEST_F(GamificationCommands, SavesRefuseDatesThatAreNoCalendarDay) {
  struct Case {
    const char* date;
    const char* reason;
  };
  const Case cases[] = {
      {"2024-02-30", "input is out of range"},
      {"not-a-date", "input contains invalid characters"},
      {"", "premature end of input"},
      {"2025-03-10x", "trailing input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    const std::string date = json_quote(c.date);
    EXPECT_EQ(call("save_check_in", R"({"checkIn":{"date":)" + date +
                                        R"(,"activeSec":1,"focusSec":1,"efficiency":1,)"
                                        R"("isValid":true,"isMakeup":false,)"
                                        R"("createdAt":"2025-03-10T08:00:00Z"}})"),
              std::string("error: 保存打卡记录失败: ") + c.reason);
    EXPECT_EQ(call("save_streak", R"({"streak":["a",)" + date + R"(,null,1,true,[]]})"),
              std::string("error: 保存连续打卡失败: ") + c.reason);
    EXPECT_EQ(call("save_streak", R"({"streak":["a","2025-03-01",)" + date + R"(,1,true,[]]})"),
              std::string("error: 保存连续打卡失败: ") + c.reason);
  }
  EXPECT_EQ(scalar("SELECT (SELECT COUNT(*) FROM check_ins) + (SELECT COUNT(*) FROM streaks)"), 0);
}

}  // namespace
}  // namespace dw
