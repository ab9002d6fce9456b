// The built-in achievements and their copy in the achievements table.

#include "gamification/achievement_definitions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "gamification_fixture.h"

namespace dw {
namespace {

using AchievementDefinitionsTest = testing::GamificationTest;

TEST(AchievementDefinitions, TotalsPerCategoryRarityAndConditionType) {
  std::map<std::string_view, int> by_category, by_rarity, by_type;
  std::set<std::string_view> ids;
  int64_t points = 0;
  int hidden = 0, seasonal = 0;
  for (const AchievementDefinition& d : kBuiltinAchievements) {
    ++by_category[achievement_category_text(d.category)];
    ++by_rarity[d.rarity];
    ++by_type[condition_type_text(d.condition_type)];
    points += d.points;
    hidden += d.hidden;
    seasonal += !d.start_date.empty();
    EXPECT_TRUE(d.id.starts_with("ach_")) << d.id;
    EXPECT_TRUE(ids.insert(d.id).second) << d.id;
    EXPECT_EQ(d.hidden, d.category == AchievementCategory::Hidden) << d.id;
  }
  EXPECT_EQ(points, 13415);
  EXPECT_EQ(hidden, 20);
  EXPECT_EQ(seasonal, 3);
  EXPECT_EQ(by_category,
            (std::map<std::string_view, int>{
                {"beginner", 18}, {"intermediate", 25}, {"expert", 36}, {"hidden", 20}}));
  EXPECT_EQ(by_rarity, (std::map<std::string_view, int>{
                           {"common", 18}, {"rare", 32}, {"epic", 33}, {"legendary", 16}}));
  EXPECT_EQ(by_type, (std::map<std::string_view, int>{{"single_day", 38},
                                                      {"streak", 27},
                                                      {"cumulative", 26},
                                                      {"first_time", 4},
                                                      {"threshold", 4}}));
}

TEST_F(AchievementDefinitionsTest, SeedingWritesWhatIsMissingAndKeepsWhatIsStored) {
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM achievements"), 99);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM achievements WHERE hidden = 1"), 20);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM achievements WHERE start_date IS NOT NULL"), 3);
  EXPECT_EQ(text("SELECT start_date || '/' || end_date FROM achievements "
                 "WHERE achievement_id = 'ach_year_end'"),
            "12-01/12-31");
  EXPECT_EQ(text("SELECT icon || name || description FROM achievements "
                 "WHERE achievement_id = 'ach_hunter_50'"),
            "🏆成就猎人·Ⅴ解锁 50 个成就");
  exec("UPDATE achievements SET points = 7 WHERE achievement_id = 'ach_first_day'");
  exec("DELETE FROM achievements WHERE achievement_id = 'ach_comeback'");
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  EXPECT_EQ(scalar("SELECT points FROM achievements WHERE achievement_id = 'ach_first_day'"), 7);
  EXPECT_EQ(scalar("SELECT points FROM achievements WHERE achievement_id = 'ach_comeback'"), 30);
}

TEST_F(AchievementDefinitionsTest, AFailedSeedingIsCompletedLater) {
  exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON achievements WHEN NEW.achievement_id = "
      "'ach_focus_2h' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto failed = seed_achievement_definitions(*db);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "refused");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM achievements"), 6);  // the rows before it
  exec("DROP TRIGGER refuse");
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM achievements"), 99);
}

}  // namespace
}  // namespace dw
