// Evaluation passes, the announcement of unlocks and the achievement list.

#include "gamification/achievement_evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/log.h"
#include "gamification/achievement_definitions.h"
#include "gamification/achievement_store.h"
#include "gamification/day_metrics.h"
#include "gamification_fixture.h"
#include "support/log_capture.h"

namespace dw {
namespace {

using testing::at;
using Ids = std::vector<std::string>;

class AchievementEvaluationTest : public testing::GamificationTest {
 protected:
  Ids evaluate() {
    auto ids = evaluate_all_achievements(*db, clock);
    EXPECT_TRUE(ids.ok()) << ids.error();
    return ids.value_or(Ids{});
  }
  int64_t progress(const char* id) {
    return scalar(
        "SELECT COALESCE((SELECT progress FROM user_achievements WHERE achievement_id = ?1), -1)",
        id);
  }
  std::string unlocked_at(const char* id) {
    return text("SELECT unlocked_at FROM user_achievements WHERE achievement_id = ?1", id);
  }
  // A definition of our own, beside the built-in ones.
  void define(const char* id, const char* metric, int64_t target, int points = 1,
              const char* type = "cumulative", const char* start = nullptr,
              const char* end = nullptr) {
    exec(
        "INSERT INTO achievements (achievement_id, name, description, icon, category, "
        "condition_type, condition_metric, condition_value, points, start_date, end_date) "
        "VALUES (?1, 'n', 'd', 'i', 'beginner', ?2, ?3, ?4, ?5, ?6, ?7)",
        id, type, metric, target, points, start ? std::optional<std::string>(start) : std::nullopt,
        end ? std::optional<std::string>(end) : std::nullopt);
  }
  static bool has(const Ids& ids, const char* id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
  }
};

TEST_F(AchievementEvaluationTest, UnlocksWritesProgressAndReportsEachUnlockOnce) {
  add_today(1800, 600);  // 30 min of focus, 40 min active
  const Ids first = evaluate();
  EXPECT_TRUE(has(first, "ach_first_day"));
  EXPECT_TRUE(has(first, "ach_daily_10min"));
  EXPECT_TRUE(has(first, "ach_focus_day_30m"));
  EXPECT_FALSE(has(first, "ach_focus_1h"));
  EXPECT_EQ(progress("ach_focus_1h"), 50);      // 1800 of 3600
  EXPECT_EQ(progress("ach_active_3h"), 22);     // 2400 of 10800, truncated
  EXPECT_EQ(progress("ach_hunter_10"), 40);     // 4 of 10 unlocked earlier in the pass
  EXPECT_EQ(progress("ach_streak_7"), 0);       // no goal: a row at 0
  EXPECT_EQ(first.front(), "ach_daily_10min");  // points ascending
  EXPECT_EQ(evaluate(), Ids{});
  const std::string first_time = unlocked_at("ach_first_day");
  clock.set(at("2025-03-10T13:00:00Z"));
  add_today(1800);
  const Ids second = evaluate();
  EXPECT_TRUE(has(second, "ach_focus_1h"));
  EXPECT_FALSE(has(second, "ach_first_day"));
  EXPECT_EQ(unlocked_at("ach_first_day"), first_time);
}

TEST_F(AchievementEvaluationTest, ProgressNeverLowersAndAnUnlockedRowIsNotMeasured) {
  exec(
      "INSERT INTO user_achievements (achievement_id, unlocked_at, progress) VALUES "
      "('ach_focus_1h', '2025-01-01T00:00:00+00:00', 60), "
      "('ach_focus_10h', '2025-01-01T00:00:00+00:00', 100)");
  add_today(360);
  evaluate();
  EXPECT_EQ(progress("ach_focus_1h"), 60);
  EXPECT_EQ(progress("ach_focus_10h"), 100);
  EXPECT_EQ(unlocked_at("ach_focus_10h"), "2025-01-01T00:00:00+00:00");
}

TEST_F(AchievementEvaluationTest, UnlockedCountSeesTheUnlocksOfThePassSoFar) {
  exec("DELETE FROM rules");  // nothing unlocks but what the test defines
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  define("t_first", "first_goal", 1, 5);
  define("t_hunter_a", "unlocked_count", 1, 6);
  define("t_hunter_b", "unlocked_count", 2, 6);
  exec(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, created_at, updated_at) "
      "VALUES ('g', 'daily_focus', 'g', 1, 'x', 'x')");
  const Ids ids = evaluate();
  EXPECT_TRUE(has(ids, "t_hunter_a"));
  EXPECT_TRUE(has(ids, "t_hunter_b"));
}

TEST_F(AchievementEvaluationTest, AnUnlockCountedOnlyAfterItsPassIsMeasuredInTheNextPass) {
  exec("DELETE FROM rules");
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  define("t_hunter", "unlocked_count", 1, 0);  // measured first, before anything unlocks
  define("t_first", "first_goal", 1, 5);
  exec(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, created_at, updated_at) "
      "VALUES ('g', 'daily_focus', 'g', 1, 'x', 'x')");
  const Ids first = evaluate();
  EXPECT_TRUE(has(first, "t_first"));
  EXPECT_FALSE(has(first, "t_hunter"));
  EXPECT_EQ(evaluate(), Ids{"t_hunter"});
  EXPECT_EQ(evaluate(), Ids{});
}

TEST_F(AchievementEvaluationTest, SeasonalWindowsAcrossTheYearsEnd) {
  define("t_winter", "first_track", 1, 1, "first_time", "12-20", "01-05");
  define("t_one_day", "first_track", 1, 1, "first_time", "03-01", "03-01");
  define("t_open", "first_track", 1, 1, "first_time", "03-01", "");
  add_event("app_dev", at("2024-06-01T10:00:00Z"), 60);
  struct Case {
    const char* now;
    bool winter, one_day, open;
  };
  for (const Case& c : {Case{"2025-06-15T12:00:00Z", false, false, true},
                        Case{"2025-12-31T12:00:00Z", true, false, true},
                        Case{"2026-01-03T12:00:00Z", true, false, true},
                        Case{"2026-03-01T12:00:00Z", false, true, true}}) {
    exec("DELETE FROM user_achievements");
    clock.set(at(c.now));
    const Ids ids = evaluate();
    EXPECT_EQ(has(ids, "t_winter"), c.winter) << c.now;
    EXPECT_EQ(has(ids, "t_one_day"), c.one_day) << c.now;
    EXPECT_EQ(has(ids, "t_open"), c.open) << c.now;
  }
}

TEST_F(AchievementEvaluationTest, TargetZeroWritesNothingAndUnknownMetricsWarn) {
  testing::LogCapture logs;
  define("t_zero", "first_track", 0);
  define("t_unknown", "no_such_metric", 5);
  evaluate();
  EXPECT_EQ(progress("t_zero"), -1);
  EXPECT_EQ(progress("t_unknown"), 0);
  EXPECT_TRUE(logs.has("WARN [dayweaver_lib::database] 未知的成就指标: no_such_metric"));
}

TEST_F(AchievementEvaluationTest, APassWithNothingChangedStillNoticesANewDayAndEveryWrite) {
  add_today(700);
  evaluate();
  EXPECT_EQ(progress("ach_active_2h"), 9);
  // A new local day: today's figures start again, and the next pass sees them.
  clock.set(at("2025-03-11T12:00:00Z"));
  add_today(3600);
  EXPECT_TRUE(has(evaluate(), "ach_focus_day_1h"));
  EXPECT_EQ(evaluate(), Ids{});
  // A goal created since: unlocks at once.
  exec(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, created_at, updated_at) "
      "VALUES ('g', 'daily_focus', 'g', 1, 'x', 'x')");
  EXPECT_TRUE(has(evaluate(), "ach_first_goal"));
  // A row taken away by hand is measured again.
  exec("DELETE FROM user_achievements WHERE achievement_id = 'ach_first_goal'");
  EXPECT_TRUE(has(evaluate(), "ach_first_goal"));
}

TEST_F(AchievementEvaluationTest, AllTimeTotalsFollowEveryWriteAndTheTimeZone) {
  // Two events, 23:30 UTC: one local day apart once the zone moves them past midnight.
  add_event("app_dev", at("2025-03-08T23:30:00Z"), 600);
  add_event("app_dev", at("2025-03-09T10:00:00Z"), 600);
  EXPECT_EQ(query_usage_days(*db), 2);
  EXPECT_EQ(query_total_focus_seconds(*db), 1200);
  {
    testing::ScopedZone zone("CST-8");  // both on 9 March local, and one at 07:30 local
    EXPECT_EQ(query_usage_days(*db), 1);
  }
  EXPECT_EQ(query_usage_days(*db), 2);
  // Tracking extends an event; the focus application is reclassified; events are removed.
  exec(
      "UPDATE activity_events SET ts_end = '2025-03-09T10:20:00+00:00' "
      "WHERE ts_start = '2025-03-09T10:00:00+00:00'");
  EXPECT_EQ(query_total_focus_seconds(*db), 1800);
  exec(
      "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) VALUES "
      "('app_dev', 'cat_other', 'x', 'x')");
  EXPECT_EQ(query_total_focus_seconds(*db), 0);
  exec("DELETE FROM user_app_categories");
  exec("UPDATE activity_events SET idle = 1 WHERE ts_start = '2025-03-08T23:30:00+00:00'");
  EXPECT_EQ(query_total_focus_seconds(*db), 1200);
  EXPECT_EQ(query_usage_days(*db), 1);
  exec("DELETE FROM activity_events");
  EXPECT_EQ(query_usage_days(*db), 0);
  EXPECT_EQ(query_total_focus_seconds(*db), 0);
  // Another connection's write is seen too.
  auto other = Database::open(path()).value();
  testing::sql_exec(
      *other,
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES "
      "('x', '2025-03-01T10:00:00+00:00', '2025-03-01T10:01:00+00:00', 'app_dev', 0)");
  EXPECT_EQ(query_total_focus_seconds(*db), 60);
}

TEST_F(AchievementEvaluationTest, AnnouncesEachUnlockOnceAndMarksOnRequest) {
  add_today(300, 400);
  evaluate();
  auto pending = load_unnotified_achievements(*db);
  ASSERT_TRUE(pending.ok());
  EXPECT_EQ(pending->size(), 2u);  // ach_first_day, ach_daily_10min
  EXPECT_EQ(load_unnotified_achievements(*db)->size(), 2u);
  ASSERT_TRUE(mark_achievement_row_notified(*db, "ach_first_day").ok());
  ASSERT_TRUE(mark_achievement_row_notified(*db, "no_such_row").ok());
  auto taken = take_unnotified_achievements(*db);
  ASSERT_TRUE(taken.ok());
  ASSERT_EQ(taken->size(), 1u);
  EXPECT_EQ(taken->front().achievement_id, "ach_daily_10min");
  EXPECT_TRUE(take_unnotified_achievements(*db)->empty());
  // A stray unlocked row names no definition: never announced.
  ASSERT_TRUE(unlock_achievement_row(*db, clock, "stray").ok());
  EXPECT_TRUE(take_unnotified_achievements(*db)->empty());
  // Marked while locked: its unlock stays silent.
  ASSERT_TRUE(mark_achievement_row_notified(*db, "ach_active_2h").ok());
  ASSERT_TRUE(unlock_achievement_row(*db, clock, "ach_active_2h").ok());
  EXPECT_TRUE(take_unnotified_achievements(*db)->empty());
}

TEST_F(AchievementEvaluationTest, ProgressAndUnlockCommandsKeepTheirRules) {
  ASSERT_TRUE(save_achievement_progress(*db, clock, "a", 40).ok());
  ASSERT_TRUE(save_achievement_progress(*db, clock, "a", 25).ok());
  EXPECT_EQ(progress("a"), 40);
  ASSERT_TRUE(save_achievement_progress(*db, clock, "b", 150).ok());
  EXPECT_EQ(progress("b"), 99);
  ASSERT_TRUE(save_achievement_progress(*db, clock, "c", -5).ok());
  EXPECT_EQ(progress("c"), -5);
  clock.set(at("2025-03-10T12:00:00Z"));
  ASSERT_TRUE(unlock_achievement_row(*db, clock, "a").ok());
  clock.set(at("2025-03-10T14:00:00Z"));
  ASSERT_TRUE(unlock_achievement_row(*db, clock, "a").ok());
  ASSERT_TRUE(save_achievement_progress(*db, clock, "a", 10).ok());
  EXPECT_EQ(progress("a"), 100);
  EXPECT_EQ(unlocked_at("a"), "2025-03-10T12:00:00+00:00");
}

TEST_F(AchievementEvaluationTest, TheListShowsEveryDefinitionWithItsState) {
  ASSERT_TRUE(seed_achievement_definitions(*db).ok());
  clock.set(at("2025-03-10T10:00:00Z"));
  ASSERT_TRUE(save_achievement_progress(*db, clock, "ach_focus_1h", 30).ok());
  ASSERT_TRUE(save_achievement_progress(*db, clock, "ach_first_day", 10).ok());
  clock.set(at("2025-03-10T12:00:00Z"));
  ASSERT_TRUE(unlock_achievement_row(*db, clock, "ach_first_day").ok());
  auto list = merge_achievement_status(*db, clock);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list->size(), 99u);
  EXPECT_EQ((*list)[0].achievement.achievement_id, "ach_daily_10min");
  EXPECT_EQ((*list)[1].achievement.achievement_id, "ach_first_day");
  EXPECT_EQ((*list)[2].achievement.achievement_id, "ach_streak_active_3");
  EXPECT_TRUE((*list)[1].unlocked);
  EXPECT_EQ((*list)[1].unlocked_at, at("2025-03-10T12:00:00Z"));
  for (const auto& item : *list) {
    if (item.achievement.achievement_id != "ach_focus_1h") continue;
    EXPECT_FALSE(item.unlocked);
    EXPECT_EQ(item.progress, 30);
    EXPECT_EQ(item.unlocked_at, std::nullopt);
  }
}

}  // namespace
}  // namespace dw
