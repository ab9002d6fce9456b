// The measures the achievement definitions name, one table row per case.

#include "gamification/achievement_metrics.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using Type = AchievementConditionType;

class AchievementMetricsTest : public testing::GamificationTest {
 public:
  using GamificationTest::add_event;
  using GamificationTest::clock;
  using GamificationTest::exec;

  // Counts of days run up to 1000 unless told otherwise.
  int64_t measure(const std::string& metric, Type type, std::map<std::string, int64_t> caps = {}) {
    if (caps.empty()) caps[metric] = 1000;
    auto conn = db->lock();
    AchievementMetrics metrics(conn, today(clock), std::move(caps));
    return metrics.value(metric, type).value_or(-1);
  }
  // A day of `focus` seconds in the focus application `days_ago` days before the clock's day,
  // starting at `hour` UTC.
  void add_day(int days_ago, int64_t focus, int64_t other = 0, int hour = 9) {
    const DateTime start =
        local_day_start(add_days(today(clock), -days_ago)).plus_seconds(hour * 3600);
    if (focus > 0) add_event("app_dev", start, focus);
    if (other > 0) add_event("app_other", start.plus_seconds(focus), other);
  }
  void add_goal(const char* id, bool enabled) {
    exec(
        "INSERT INTO goals (goal_id, goal_type, name, target_value, enabled, created_at, "
        "updated_at) VALUES (?1, 'daily_focus', ?1, 60, ?2, 'x', 'x')",
        id, enabled);
  }
  void complete_goal(const char* id, int days_ago) {
    exec(
        "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, completed) "
        "VALUES (?1, ?2, ?3, 60, 60, 1)",
        new_uuid(), id, format_day(add_days(today(clock), -days_ago)));
  }
};

struct MetricCase {
  const char* name;
  std::function<void(AchievementMetricsTest&)> setup;
  const char* metric;
  Type type;
  int64_t expected;
};

class MetricTable : public AchievementMetricsTest,
                    public ::testing::WithParamInterface<MetricCase> {};

TEST_P(MetricTable, Measures) {
  GetParam().setup(*this);
  EXPECT_EQ(measure(GetParam().metric, GetParam().type), GetParam().expected);
}

using T = AchievementMetricsTest;
const MetricCase kCases[] = {
    {"FirstTrackNeedsNonIdleTime",
     [](T& t) { t.add_event("app_dev", at("2024-01-01T00:00:00Z"), 5, true); }, "first_track",
     Type::FirstTime, 0},
    {"FirstTrack", [](T& t) { t.add_day(400, 5); }, "first_track", Type::FirstTime, 1},
    {"FirstGoalCountsDisabledGoals", [](T& t) { t.add_goal("g", false); }, "first_goal",
     Type::FirstTime, 1},
    {"FocusSecCumulative",
     [](T& t) {
       t.add_day(0, 100, 50);
       t.add_day(30, 200);
     },
     "focus_sec", Type::Cumulative, 300},
    {"FocusSecSingleDay",
     [](T& t) {
       t.add_day(0, 100, 50);
       t.add_day(30, 200);
     },
     "focus_sec", Type::SingleDay, 100},
    {"FocusSecOnAStreakIsZero", [](T& t) { t.add_day(0, 100); }, "focus_sec", Type::Streak, 0},
    {"UsageDaysSkipIdleDays",
     [](T& t) {
       t.add_day(0, 10);
       t.add_day(2, 10);
       t.add_day(2, 0, 10);
       t.add_event("app_dev", at("2025-03-01T10:00:00Z"), 50, true);
     },
     "usage_days", Type::Cumulative, 2},
    {"ActiveSecOfTodayOnly",
     [](T& t) {
       t.add_day(0, 100, 50);
       t.add_day(1, 999);
     },
     "active_sec", Type::SingleDay, 150},
    {"TotalActiveSec",
     [](T& t) {
       t.add_day(0, 100, 50);
       t.add_day(9, 7, 3);
     },
     "total_active_sec", Type::Cumulative, 160},
    {"EfficiencyTruncates", [](T& t) { t.add_day(0, 2, 1); }, "efficiency", Type::SingleDay, 66},
    {"AppVscodeMatchesProcessNamesWithoutCase",
     [](T& t) {
       t.exec(
           "INSERT INTO apps (app_id, process_name, display_name) VALUES "
           "('a1', 'Code', 'x'), ('a2', 'Xcode', 'y'), ('a3', 'vscode', 'z')");
       t.add_event("a1", local_day_start(today(t.clock)).plus_seconds(60), 10);
       t.add_event("a2", local_day_start(today(t.clock)).plus_seconds(90), 20);
       t.add_event("a3", local_day_start(today(t.clock)).plus_seconds(120), 30);
       t.add_day(0, 500);
     },
     "app_vscode", Type::SingleDay, 60},
    {"CategorySecondsOneCategoryPerEvent",
     [](T& t) {
       // Two dev rules match: still one category, counted once.
       t.exec(
           "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score) "
           "VALUES ('r2', 'process', 'dev', 'cat_dev', 1)");
       t.add_day(0, 100, 40);
     },
     "cat_dev", Type::SingleDay, 100},
    {"AppCount",
     [](T& t) {
       t.add_day(0, 100, 40);
       t.add_day(1, 0, 40);
     },
     "app_count", Type::SingleDay, 2},
    {"CategoryCountCountsTheFallback", [](T& t) { t.add_day(0, 100, 40); }, "cat_count",
     Type::SingleDay, 2},
    {"NightFocusFromTwentyTwoLocal",
     [](T& t) {
       t.add_day(3, 1000, 0, 22);
       t.add_day(3, 500, 0, 21);
       t.add_day(4, 0, 700, 23);
     },
     "night_focus", Type::Cumulative, 1000},
    {"WeekendFocusOnAWeekday", [](T& t) { t.add_day(0, 100); }, "weekend_focus", Type::SingleDay,
     0},
    {"WeekendFocusOnSunday",
     [](T& t) {
       t.clock.set(at("2025-03-09T12:00:00Z"));
       t.add_day(0, 100);
     },
     "weekend_focus", Type::SingleDay, 100},
    {"UnlockedCountNeedsADefinition",
     [](T& t) {
       t.exec(
           "INSERT INTO achievements (achievement_id, name, description, icon, category, "
           "condition_type, condition_metric, condition_value, points) VALUES "
           "('d1', 'n', 'd', 'i', 'beginner', 'cumulative', 'focus_sec', 1, 1)");
       t.exec(
           "INSERT INTO user_achievements (achievement_id, unlocked_at, progress) VALUES "
           "('d1', 'x', 100), ('stray', 'x', 100)");
     },
     "unlocked_count", Type::Cumulative, 1},
    {"CustomCategories",
     [](T& t) {
       t.exec(
           "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) "
           "VALUES ('app_dev', 'cat_docs', 'x', 'x'), ('app_other', 'cat_docs', 'x', 'x')");
     },
     "custom_categories", Type::Threshold, 1},
    {"NewYearActive", [](T& t) { t.add_event("app_other", at("2023-01-01T05:00:00Z"), 5); },
     "new_year_active", Type::FirstTime, 1},
    {"ComebackAfterThreeEmptyDays",
     [](T& t) {
       t.add_day(0, 10);
       t.add_day(4, 10);
     },
     "comeback", Type::FirstTime, 1},
    {"NoComebackAfterTwoEmptyDays",
     [](T& t) {
       t.add_day(0, 10);
       t.add_day(3, 10);
     },
     "comeback", Type::FirstTime, 0},
    {"NoComebackOnTheFirstActiveDay", [](T& t) { t.add_day(0, 10); }, "comeback", Type::FirstTime,
     0},
    {"ComebackAfterMoreThan400Days",
     [](T& t) {
       t.add_day(0, 10);
       t.add_day(900, 10);
     },
     "comeback", Type::FirstTime, 1},
    {"NoComebackWithoutTimeToday", [](T& t) { t.add_day(5, 10); }, "comeback", Type::FirstTime, 0},
    {"FocusSessionJoinsGapsOf120Seconds",
     [](T& t) {
       const DateTime nine = local_day_start(today(t.clock)).plus_seconds(9 * 3600);
       t.add_event("app_dev", nine, 1800);
       t.add_event("app_dev", nine.plus_seconds(1920), 1680);
     },
     "focus_session", Type::SingleDay, 3600},
    {"FocusSessionSplitsAt121Seconds",
     [](T& t) {
       const DateTime nine = local_day_start(today(t.clock)).plus_seconds(9 * 3600);
       t.add_event("app_dev", nine, 1800);
       t.add_event("app_dev", nine.plus_seconds(1921), 1679);
     },
     "focus_session", Type::SingleDay, 1800},
    {"FocusSessionIgnoresOtherTime",
     [](T& t) {
       const DateTime nine = local_day_start(today(t.clock)).plus_seconds(9 * 3600);
       t.add_event("app_dev", nine, 600);
       t.add_event("app_other", nine.plus_seconds(600), 600);
       t.add_event("app_dev", nine.plus_seconds(1200), 600);
     },
     "focus_session", Type::SingleDay, 600},
    {"ActiveStreakNeedsToday",
     [](T& t) {
       t.add_day(1, 10);
       t.add_day(2, 10);
     },
     "active_streak", Type::Streak, 0},
    {"ActiveStreak",
     [](T& t) {
       for (int d : {0, 1, 2, 4}) t.add_day(d, 10);
     },
     "active_streak", Type::Streak, 3},
    {"GoalStreakWithoutEnabledGoals",
     [](T& t) {
       t.add_goal("g1", false);
       t.complete_goal("g1", 0);
     },
     "goal_streak", Type::Streak, 0},
    {"GoalStreakNeedsEveryEnabledGoal",
     [](T& t) {
       t.add_goal("g1", true);
       t.add_goal("g2", true);
       t.add_goal("off", false);
       for (int d : {0, 1, 2}) t.complete_goal("g1", d);
       for (int d : {0, 1}) t.complete_goal("g2", d);
       t.complete_goal("off", 2);  // a disabled goal fills in for nothing
     },
     "perfect_week", Type::Streak, 2},
    {"EarlyStartBefore0800",
     [](T& t) {
       const Day day = today(t.clock);
       t.add_event("app_dev", local_day_start(day).plus_seconds(7 * 3600 + 3599), 10);
       t.add_event("app_dev", local_day_start(add_days(day, -1)).plus_seconds(6 * 3600), 10);
       t.add_event("app_dev", local_day_start(add_days(day, -2)).plus_seconds(8 * 3600), 10);
       t.add_event("app_dev", local_day_start(add_days(day, -3)).plus_seconds(3600), 10);
     },
     "early_start", Type::Streak, 2},
    {"EfficiencyStreakAtExactlySeventyPercent",
     [](T& t) {
       t.add_day(0, 70, 30);
       t.add_day(1, 90, 10);
       t.add_day(2, 69, 31);
     },
     "efficiency_streak", Type::Streak, 2},
    {"UnknownMetricIsZero", [](T& t) { t.add_day(0, 10); }, "no_such_metric", Type::Cumulative, 0},
};

INSTANTIATE_TEST_SUITE_P(Metrics, MetricTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AchievementMetricsTest, CountsOfDaysStopAtTheLargestLockedTarget) {
  for (int d = 0; d < 10; ++d) add_day(d, 100);
  EXPECT_EQ(measure("active_streak", Type::Streak, {{"active_streak", 4}}), 4);
  EXPECT_EQ(measure("active_streak", Type::Streak, {{"active_streak", 40}}), 10);
}

TEST_F(AchievementMetricsTest, AStreakRunsAcrossAClockChange) {
  use_zone("CET-1CEST,M3.5.0,M10.5.0/3");
  clock.set(at("2025-04-01T10:00:00Z"));
  // 30 March 2025 has 23 hours here; one early event each day from 27 March to 1 April.
  for (int d = 0; d < 6; ++d) {
    add_event("app_dev", local_day_start(add_days(today(clock), -d)).plus_seconds(3600), 600);
  }
  EXPECT_EQ(measure("active_streak", Type::Streak, {{"active_streak", 30}}), 6);
  EXPECT_EQ(measure("early_start", Type::Streak, {{"early_start", 30}}), 6);
  EXPECT_EQ(measure("usage_days", Type::Cumulative), 6);
}

}  // namespace
}  // namespace dw
