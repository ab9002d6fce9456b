#include "gamification/goal_progress.h"

#include <utility>

#include "core/saturating.h"
#include "gamification/goals.h"
#include "gamification/write_scope.h"
#include "storage/statement.h"

namespace dw {

std::string goal_progress_id(std::string_view goal_id, std::string_view date) {
  std::string id(goal_id);
  id += '_';
  id += date;
  return id;
}

int64_t goal_value(const Goal& goal, const DayMeasures& day) {
  switch (goal.goal_type) {
    case GoalType::DailyFocus:
      return day.focus_sec;
    case GoalType::DailyActive:
      return day.active_sec;
    case GoalType::CategoryLimit:
    case GoalType::CategoryTarget:
      return goal.category_id ? category_seconds_of(day, *goal.category_id) : 0;
    case GoalType::Efficiency:
      return saturating_to_i64(day.efficiency);
  }
  return 0;
}

bool goal_completed(const Goal& goal, int64_t value) {
  return goal.is_limit ? value <= goal.target_value : value >= goal.target_value;
}

Result<std::optional<GoalProgress>> load_goal_progress(Database::Conn& conn,
                                                       std::string_view goal_id,
                                                       std::string_view date) {
  return query_optional(conn,
                        "SELECT id, goal_id, date, current_value, target_value, completed, "
                        "completed_at FROM goal_progress WHERE goal_id = ?1 AND date = ?2",
                        map_goal_progress_row, goal_id, date);
}

Result<void> save_goal_progress_row(Database& db, const GoalProgress& progress) {
  auto conn = db.lock();
  return save_goal_progress_row(conn, progress);
}

Result<void> save_goal_progress_row(Database::Conn& conn, const GoalProgress& progress) {
  DW_CHECK(execute(conn,
                   "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, "
                   "completed, completed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                   "ON CONFLICT(goal_id, date) DO UPDATE SET "
                   "current_value = excluded.current_value, completed = excluded.completed, "
                   "completed_at = excluded.completed_at",
                   goal_progress_id(progress.goal_id, progress.date), progress.goal_id,
                   progress.date, progress.current_value, progress.target_value, progress.completed,
                   progress.completed_at));
  return {};
}

Result<std::vector<GoalWithProgress>> compute_goals_with_progress(Database& db, const Clock& clock,
                                                                  const Day& day) {
  const std::string date = format_day(day);
  // One hold for the whole computation: every goal is measured against the same events.
  auto conn = db.lock();
  DW_TRY(std::vector<Goal> goals, load_goals(conn, clock));
  const DayMeasures measure = day_measures(conn, day).value_or(DayMeasures{});
  const DateTime now = clock.now();
  // The day's rows are written in one transaction (one commit, not one per goal). The answer
  // does not depend on it: without it each row is stored on its own.
  auto scope = WriteScope::begin(conn);
  std::vector<GoalWithProgress> out;
  out.reserve(goals.size());
  for (Goal& goal : goals) {
    GoalProgress progress;
    progress.id = goal_progress_id(goal.goal_id, date);
    progress.goal_id = goal.goal_id;
    progress.date = date;
    progress.current_value = goal_value(goal, measure);
    progress.target_value = goal.target_value;
    progress.completed = goal_completed(goal, progress.current_value);
    DW_TRY(std::optional<GoalProgress> stored, load_goal_progress(conn, goal.goal_id, date));
    if (progress.completed) {
      progress.completed_at = stored && stored->completed_at ? stored->completed_at : now;
    }
    // The answer stands even when its row cannot be stored.
    (void)save_goal_progress_row(conn, progress);
    out.push_back({std::move(goal), std::move(progress)});
  }
  if (scope.ok()) (void)scope->commit();
  return out;
}

}  // namespace dw
