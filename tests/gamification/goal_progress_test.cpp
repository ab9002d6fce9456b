// Goals measured against a day's activity: values per goal type, targets and limits, stored
// progress rows and their completion times.

#include "gamification/goal_progress.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gamification/goals.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

Goal make_goal(const char* id, GoalType type, int64_t target, bool is_limit = false,
               std::optional<std::string> category = std::nullopt, bool enabled = true) {
  Goal g;
  g.goal_id = id;
  g.goal_type = type;
  g.name = id;
  g.target_value = target;
  g.target_unit = "seconds";
  g.category_id = std::move(category);
  g.is_limit = is_limit;
  g.enabled = enabled;
  g.created_at = testing::at("2025-03-01T00:00:00Z");
  g.updated_at = g.created_at;
  return g;
}

class GoalProgressTest : public testing::GamificationTest {
 protected:
  void add_goal(const Goal& goal) {
    auto made = create_goal_row(*db, goal);
    ASSERT_TRUE(made.ok()) << made.error();
  }
  std::vector<GoalWithProgress> compute(const char* date = "2025-03-10") {
    auto r = compute_goals_with_progress(*db, clock, *parse_day(date));
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : std::vector<GoalWithProgress>{};
  }
  // The progress of the only goal.
  GoalProgress only() {
    auto items = compute();
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? GoalProgress{} : *items[0].progress;
  }
};

TEST_F(GoalProgressTest, EachGoalTypeCountsItsPartOfTheDay) {
  add_today(1800, 1800);  // devtool (cat_dev) then chatter (unclassified)
  // Two rules of the same category: the application's time still counts once.
  exec(
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score) "
      "VALUES ('r_dev2', 'process', 'tool', 'cat_dev', 0.9)");
  struct Case {
    Goal goal;
    int64_t value;
  };
  const Case cases[] = {
      {make_goal("focus", GoalType::DailyFocus, 1800), 1800},
      {make_goal("active", GoalType::DailyActive, 3600), 3600},
      {make_goal("dev", GoalType::CategoryTarget, 1800, false, "cat_dev"), 1800},
      {make_goal("other", GoalType::CategoryLimit, 1800, true, "cat_other"), 1800},
      {make_goal("design", GoalType::CategoryLimit, 0, true, "cat_design"), 0},
      {make_goal("no_category", GoalType::CategoryTarget, 1), 0},
      {make_goal("efficiency", GoalType::Efficiency, 50), 50},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM goals");
    add_goal(c.goal);
    const GoalProgress p = only();
    EXPECT_EQ(p.current_value, c.value) << c.goal.goal_id;
    EXPECT_EQ(p.completed, c.goal.goal_id != std::string("no_category")) << c.goal.goal_id;
  }
}

TEST_F(GoalProgressTest, TargetsAreReachedAtTheTargetAndLimitsHoldUpToIt) {
  struct Case {
    bool is_limit;
    int64_t seconds;
    bool completed;
  };
  const Case cases[] = {
      {true, 0, true},      {true, 3600, true},  {true, 3601, false},
      {false, 3599, false}, {false, 3600, true},
  };
  // The type does not decide: a "category_target" with the limit flag is a limit.
  for (const Case& c : cases) {
    exec("DELETE FROM goals");
    exec("DELETE FROM activity_events");
    add_goal(make_goal("g", GoalType::CategoryTarget, 3600, c.is_limit, "cat_dev"));
    add_today(c.seconds);
    const GoalProgress p = only();
    EXPECT_EQ(p.completed, c.completed) << (c.is_limit ? "limit " : "target ") << c.seconds;
    EXPECT_EQ(p.completed_at.has_value(), c.completed);
    EXPECT_EQ(scalar("SELECT completed FROM goal_progress WHERE id = 'g_2025-03-10'"),
              c.completed ? 1 : 0);
    EXPECT_EQ(scalar("SELECT completed_at IS NULL FROM goal_progress"), c.completed ? 0 : 1);
  }
}

TEST_F(GoalProgressTest, ADayWithoutEventsCompletesLimitsAndTargetsOfZeroOrLess) {
  add_goal(make_goal("limit", GoalType::DailyActive, 0, true));
  add_goal(make_goal("zero", GoalType::DailyFocus, 0));
  add_goal(make_goal("below", GoalType::Efficiency, -5));
  add_goal(make_goal("target", GoalType::DailyFocus, 1));
  add_goal(make_goal("negative_limit", GoalType::DailyActive, -1, true));
  for (const GoalWithProgress& item : compute()) {
    const bool expected =
        item.goal.goal_id == "limit" || item.goal.goal_id == "zero" || item.goal.goal_id == "below";
    EXPECT_EQ(item.progress->current_value, 0) << item.goal.goal_id;
    EXPECT_EQ(item.progress->completed, expected) << item.goal.goal_id;
    if (expected) {
      EXPECT_EQ(item.progress->completed_at, clock.now());
    }
  }
}

TEST_F(GoalProgressTest, ACompletedGoalKeepsTheMomentItWasFirstSeenCompleted) {
  add_goal(make_goal("g", GoalType::DailyFocus, 600));
  add_today(600);
  clock.set(testing::at("2025-03-10T10:00:00Z"));
  EXPECT_EQ(only().completed_at, testing::at("2025-03-10T10:00:00Z"));
  clock.set(testing::at("2025-03-10T11:00:00Z"));
  EXPECT_EQ(only().completed_at, testing::at("2025-03-10T10:00:00Z"));
  EXPECT_EQ(text("SELECT completed_at FROM goal_progress"), "2025-03-10T10:00:00+00:00");

  exec("UPDATE goal_progress SET completed_at = 'not a time'");
  EXPECT_EQ(only().completed_at, testing::at("2025-03-10T11:00:00Z"));
}

TEST_F(GoalProgressTest, EveryGoalGetsOneRowPerDateAndDisabledGoalsAreComputedToo) {
  add_goal(make_goal("on", GoalType::DailyFocus, 60));
  Goal off = make_goal("off", GoalType::DailyActive, 60, false, std::nullopt, false);
  off.created_at = testing::at("2025-03-02T00:00:00Z");
  add_goal(off);
  add_today(120);
  compute();
  const auto items = compute();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].goal.goal_id, "off");  // newest first
  EXPECT_EQ(items[0].progress->id, "off_2025-03-10");
  EXPECT_TRUE(items[0].progress->completed);
  EXPECT_EQ(items[1].progress->id, "on_2025-03-10");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress"), 2);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress WHERE id = goal_id || '_2025-03-10'"), 2);
}

TEST_F(GoalProgressTest, ARaisedTargetDecidesTheRowButKeepsItsFirstStoredTarget) {
  Goal goal = make_goal("g", GoalType::DailyFocus, 60);
  add_goal(goal);
  add_today(120);
  EXPECT_TRUE(only().completed);
  goal.target_value = 600;
  ASSERT_TRUE(update_goal_row(*db, clock, goal).ok());
  const GoalProgress p = only();
  EXPECT_FALSE(p.completed);
  EXPECT_EQ(p.target_value, 600);
  EXPECT_EQ(scalar("SELECT target_value FROM goal_progress"), 60);
}

TEST_F(GoalProgressTest, ADayIsBoundedByLocalMidnight) {
  use_zone("America/New_York");
  add_goal(make_goal("g", GoalType::DailyActive, 1));
  add_event("app_other", testing::at("2025-03-10T03:30:00Z"), 600);  // 23:30 on the 9th
  add_event("app_other", testing::at("2025-03-10T05:00:00Z"), 60);   // 01:00 on the 10th
  EXPECT_EQ(compute("2025-03-09")[0].progress->current_value, 600);
  EXPECT_EQ(compute("2025-03-10")[0].progress->current_value, 60);
}

TEST_F(GoalProgressTest, ALookupThatFailsEndsTheComputation) {
  add_goal(make_goal("g", GoalType::DailyFocus, 60));
  exec(
      "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, completed) "
      "VALUES ('g_2025-03-10', 'g', '2025-03-10', 'many', 60, 0)");
  auto r = compute_goals_with_progress(*db, clock, *parse_day("2025-03-10"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Invalid column type Text at index: 3, name: current_value");
}

}  // namespace
}  // namespace dw
