#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "records_fixture.h"
#include "storage/gamification_records.h"

namespace dw {
namespace {

using testing::error_of;
using testing::RecordsTest;

const DateTime kPaid = DateTime::from_unix(1740816930, 5);  // 2025-03-01T08:15:30.000000005Z

Achievement seasonal() {
  return Achievement{"night_owl",
                     "夜猫子",
                     "在午夜后专注",
                     "🦉",
                     AchievementCategory::Hidden,
                     AchievementConditionType::FirstTime,
                     "late_focus",
                     1,
                     20,
                     "rare",
                     true,
                     "12-24",
                     "12-26"};
}

class GamificationRecordsTest : public RecordsTest {
 protected:
  static constexpr const char* kSelectPointLogs =
      "SELECT log_id, source, points, description, created_at FROM point_logs ";
  static constexpr const char* kAchievementColumns =
      "achievement_id, name, description, icon, category, condition_type, condition_metric, "
      "condition_value, points, rarity, hidden, start_date, end_date";

  // Both point-log readers over the same row.
  std::pair<Result<PointLog>, Result<PointLog>> point_logs_from(const std::string& select) {
    return {
        read_one(select, [&](const Row& r) { return map_point_log_row(r, clock_.now()); }),
        read_one(select, [&](const Row& r) { return map_recent_point_log_row(r, clock_.now()); })};
  }
  Result<Achievement> achievement_from(const std::string& category, const std::string& type) {
    return read_one("SELECT 'a', 'n', 'd', 'i', '" + category + "', '" + type +
                        "', 'm', 5, 10, 'common', 2, NULL, NULL",
                    map_achievement_row);
  }
};

TEST_F(GamificationRecordsTest, WritesEveryRecord) {
  EXPECT_EQ(to_json(PointLog{"l1", PointSource::StreakBonus, -3, "a \"b\"\n", kPaid}).dump(),
            R"({"logId":"l1","source":"streak_bonus","points":-3,"description":"a \"b\"\n",)"
            R"("createdAt":"2025-03-01T08:15:30.000000005Z"})");
  EXPECT_EQ(to_json(PointLog{"l2", PointSource::CheckIn, 0, "", kPaid}).dump(),
            R"({"logId":"l2","source":"check_in","points":0,"description":"",)"
            R"("createdAt":"2025-03-01T08:15:30.000000005Z"})");
  EXPECT_EQ(write_user_level_json(UserLevel{1234, 5, 66, kPaid}).dump(),
            R"({"totalPoints":1234,"currentLevel":5,"pointsToNext":66,)"
            R"("updatedAt":"2025-03-01T08:15:30.000000005Z"})");

  const std::string seasonal_text =
      R"({"achievementId":"night_owl","name":"夜猫子","description":"在午夜后专注","icon":"🦉",)"
      R"("category":"hidden","conditionType":"first_time","conditionMetric":"late_focus",)"
      R"("conditionValue":1,"points":20,"rarity":"rare","hidden":true,"startDate":"12-24",)"
      R"("endDate":"12-26")";
  EXPECT_EQ(to_json(seasonal()).dump(), seasonal_text + "}");
  Achievement plain = seasonal();
  plain.start_date.reset();
  plain.end_date.reset();
  plain.category = AchievementCategory::Expert;
  plain.condition_type = AchievementConditionType::SingleDay;
  const std::string plain_text =
      R"({"achievementId":"night_owl","name":"夜猫子","description":"在午夜后专注","icon":"🦉",)"
      R"("category":"expert","conditionType":"single_day","conditionMetric":"late_focus",)"
      R"("conditionValue":1,"points":20,"rarity":"rare","hidden":true,"startDate":null,)"
      R"("endDate":null)";
  EXPECT_EQ(to_json(plain).dump(), plain_text + "}");
  EXPECT_EQ(
      write_achievements_json({{seasonal(), true, kPaid, 100}, {plain, false, {}, 40}}).dump(),
      "[" + seasonal_text +
          R"(,"unlocked":true,"unlockedAt":"2025-03-01T08:15:30.000000005Z","progress":100},)" +
          plain_text + R"(,"unlocked":false,"unlockedAt":null,"progress":40}])");
  EXPECT_EQ(write_achievements_json({}).dump(), "[]");

  EXPECT_EQ(to_json(UserAchievement{"a", kPaid, 100, false}).dump(),
            R"({"achievementId":"a","unlockedAt":"2025-03-01T08:15:30.000000005Z",)"
            R"("progress":100,"notified":false})");
  EXPECT_EQ(to_json(DailyQuest{"focus_60", 3600, 15, 1200, false, true}).dump(),
            R"({"questType":"focus_60","targetValue":3600,"rewardPoints":15,)"
            R"("currentValue":1200,"completed":false,"bonusClaimed":true})");
}

TEST_F(GamificationRecordsTest, ReadsPointSourceArguments) {
  struct Case {
    const char* json;
    std::string result;
  };
  const Case cases[] = {
      {R"("share")", "share"},
      {R"({"goal_complete":null})", "goal_complete"},
      {R"("bonus")",
       "unknown variant `bonus`, expected one of `check_in`, `goal_complete`, `achievement`, "
       "`streak_bonus`, `share`"},
      {R"("Share")",
       "unknown variant `Share`, expected one of `check_in`, `goal_complete`, `achievement`, "
       "`streak_bonus`, `share`"},
  };
  for (const Case& c : cases) {
    auto source = read_point_source(parse(c.json));
    EXPECT_EQ(source.ok() ? std::string(point_source_text(*source)) : source.error(), c.result);
  }
  EXPECT_FALSE(read_point_source(parse(R"({"share":1})")).ok());
  EXPECT_FALSE(read_point_source(parse(R"({"share":null,"achievement":null})")).ok());
  EXPECT_FALSE(read_point_source(parse("3")).ok());
  EXPECT_EQ(write_point_source(PointSource::GoalComplete).dump(), R"("goal_complete")");
}

TEST_F(GamificationRecordsTest, PointLogReadersDifferOnlyInHowTheyMatchTheSource) {
  struct Case {
    const char* stored;
    PointSource full;
    PointSource recent;
  };
  const Case cases[] = {
      {"share", PointSource::Share, PointSource::Share},
      {"Share", PointSource::CheckIn, PointSource::CheckIn},
      {"bonus", PointSource::CheckIn, PointSource::CheckIn},
      {"shar\\u0065", PointSource::Share, PointSource::CheckIn},
      {"achievement", PointSource::Achievement, PointSource::Achievement},
  };
  for (const Case& c : cases) {
    auto [full, recent] = point_logs_from(std::string("SELECT 'l', '") + c.stored +
                                          "', 5, 'd', '2025-03-01T08:15:30Z'");
    ASSERT_TRUE(full.ok() && recent.ok()) << c.stored;
    EXPECT_EQ(full->source, c.full) << c.stored;
    EXPECT_EQ(recent->source, c.recent) << c.stored;
  }

  auto [full, recent] = point_logs_from("SELECT 'l', 'share', 5, NULL, '2025-03-01 08:15:30'");
  ASSERT_TRUE(full.ok()) << full.error();
  ASSERT_TRUE(recent.ok()) << recent.error();
  EXPECT_EQ(*full, (PointLog{"l", PointSource::Share, 5, "", clock_.now()}));
  EXPECT_EQ(*recent, *full);

  auto [null_points, null_points_recent] =
      point_logs_from("SELECT 'l', 'share', NULL AS points, 'd', 'x'");
  EXPECT_EQ(error_of(null_points), "Invalid column type Null at index: 2, name: points");
  EXPECT_EQ(error_of(null_points_recent), "Invalid column type Null at index: 2, name: points");
}

TEST_F(GamificationRecordsTest, PointLogWithoutDescriptionStaysInEveryList) {
  exec(
      "INSERT INTO point_logs VALUES ('l1', 'check_in', 10, 'Daily check-in', "
      "'2025-03-01T08:00:00+00:00');"
      "INSERT INTO point_logs VALUES ('l2', 'share', 5, NULL, '2025-03-01T09:00:00+00:00');");
  auto conn = db_->lock();
  const auto full_reader = [&](const Row& r) { return map_point_log_row(r, clock_.now()); };
  const auto recent_reader = [&](const Row& r) {
    return map_recent_point_log_row(r, clock_.now());
  };
  auto all = query_skip(conn, std::string(kSelectPointLogs) + "ORDER BY created_at", full_reader);
  auto after = query_skip(conn, std::string(kSelectPointLogs) + "WHERE created_at > ?1",
                          full_reader, std::string("2025-03-01T08:30:00+00:00"));
  auto newest =
      query_skip(conn, std::string(kSelectPointLogs) + "ORDER BY created_at DESC", recent_reader);
  ASSERT_TRUE(all.ok() && after.ok() && newest.ok());
  ASSERT_EQ(all->size(), 2u);
  ASSERT_EQ(after->size(), 1u);
  ASSERT_EQ(newest->size(), 2u);
  EXPECT_EQ((*after)[0], (*all)[1]);
  EXPECT_EQ((*newest)[0], (*all)[1]);
  EXPECT_EQ(to_json((*all)[1]).dump(),
            R"({"logId":"l2","source":"share","points":5,"description":"",)"
            R"("createdAt":"2025-03-01T09:00:00Z"})");
}

TEST_F(GamificationRecordsTest, AchievementRows) {
  struct Case {
    const char* category;
    const char* type;
    AchievementCategory read_category;
    AchievementConditionType read_type;
  };
  const Case cases[] = {
      {"hidden", "threshold", AchievementCategory::Hidden, AchievementConditionType::Threshold},
      {"intermediate", "streak", AchievementCategory::Intermediate,
       AchievementConditionType::Streak},
      {"Expert", "Streak", AchievementCategory::Beginner, AchievementConditionType::Cumulative},
      {"expert ", "single-day", AchievementCategory::Beginner,
       AchievementConditionType::Cumulative},
      {"expert", "first_time", AchievementCategory::Expert, AchievementConditionType::FirstTime},
  };
  for (const Case& c : cases) {
    auto a = achievement_from(c.category, c.type);
    ASSERT_TRUE(a.ok()) << a.error();
    EXPECT_EQ(a->category, c.read_category) << c.category;
    EXPECT_EQ(a->condition_type, c.read_type) << c.type;
    EXPECT_FALSE(a->hidden);  // 2 is not 1
    EXPECT_FALSE(a->start_date);
  }

  exec(
      "INSERT INTO achievements VALUES ('night_owl', '夜猫子', '在午夜后专注', '🦉', "
      "'hidden', "
      "'first_time', 'late_focus', 1, 20, 'rare', 1, '12-24', '12-26')");
  auto stored = read_one(std::string("SELECT ") + kAchievementColumns + " FROM achievements",
                         map_achievement_row);
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_EQ(*stored, seasonal());

  auto null_icon = read_one(
      "SELECT 'a', 'n', 'd', NULL AS icon, 'hidden', 'streak', 'm', 5, 10, 'common', 0, NULL, "
      "NULL",
      map_achievement_row);
  EXPECT_EQ(error_of(null_icon), "Invalid column type Null at index: 3, name: icon");
}

TEST_F(GamificationRecordsTest, LevelUserAchievementAndPairRows) {
  exec(
      "INSERT INTO user_level VALUES ('main', 250, 3, 50, '2025-03-01T08:15:30.000000005+00:00');"
      "INSERT INTO user_achievements VALUES ('a', 'yesterday', 40, 2);");
  auto level =
      read_one("SELECT total_points, current_level, points_to_next, updated_at FROM user_level",
               [&](const Row& r) { return map_user_level_row(r, clock_.now()); });
  ASSERT_TRUE(level.ok()) << level.error();
  EXPECT_EQ(write_user_level_json(*level).dump(),
            R"({"totalPoints":250,"currentLevel":3,"pointsToNext":50,)"
            R"("updatedAt":"2025-03-01T08:15:30.000000005Z"})");

  auto mine =
      read_one("SELECT achievement_id, unlocked_at, progress, notified FROM user_achievements",
               [&](const Row& r) { return map_user_achievement_row(r, clock_.now()); });
  ASSERT_TRUE(mine.ok()) << mine.error();
  EXPECT_EQ(*mine, (UserAchievement{"a", clock_.now(), 40, false}));

  auto pair = read_one("SELECT 3, -4", map_i64_pair_row);
  ASSERT_TRUE(pair.ok()) << pair.error();
  EXPECT_EQ(*pair, std::make_pair(int64_t{3}, int64_t{-4}));
  EXPECT_EQ(error_of(read_one("SELECT 3, 4.0 AS b", map_i64_pair_row)),
            "Invalid column type Real at index: 1, name: b");
  EXPECT_EQ(error_of(read_one("SELECT NULL AS a, 4", map_i64_pair_row)),
            "Invalid column type Null at index: 0, name: a");
}

TEST_F(GamificationRecordsTest, OneUnreadableQuestFailsTheDaysList) {
  exec(
      "INSERT INTO daily_quests (date, quest_type, target_value, reward_points, current_value, "
      "completed, bonus_claimed) VALUES "
      "('2025-03-01', 'focus_60', 3600, 15, 3600, 2, -1),"
      "('2025-03-01', 'check_in', 1, 5, 0, 0, 0)");
  auto conn = db_->lock();
  const std::string day_quests =
      "SELECT quest_type, target_value, reward_points, current_value, completed, bonus_claimed "
      "FROM daily_quests WHERE date = '2025-03-01' ORDER BY id";
  auto quests = query_all(conn, day_quests, map_daily_quest_row);
  ASSERT_TRUE(quests.ok()) << quests.error();
  ASSERT_EQ(quests->size(), 2u);
  EXPECT_EQ((*quests)[0], (DailyQuest{"focus_60", 3600, 15, 3600, true, true}));
  EXPECT_EQ((*quests)[1], (DailyQuest{"check_in", 1, 5, 0, false, false}));

  ASSERT_TRUE(
      execute(conn, "UPDATE daily_quests SET target_value = 'many' WHERE quest_type = 'check_in'")
          .ok());
  EXPECT_EQ(error_of(query_all(conn, day_quests, map_daily_quest_row)),
            "Invalid column type Text at index: 1, name: target_value");
}

}  // namespace
}  // namespace dw
