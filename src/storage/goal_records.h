#pragma once
// Goals and their daily progress: fields, JSON forms (writer and argument reader) and the row
// readers of the goals and goal_progress tables.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/statement.h"

namespace dw {

enum class GoalType { DailyFocus, DailyActive, CategoryLimit, CategoryTarget, Efficiency };

inline constexpr std::array<std::string_view, 5> kGoalTypeNames = {
    "daily_focus", "daily_active", "category_limit", "category_target", "efficiency"};

std::string_view goal_type_text(GoalType value);
Result<void> decode(const Json& v, GoalType& out);
Result<GoalType> read_goal_type(const Json& v);
Json write_goal_type(GoalType value);  // the name as a JSON string
void write_goal_type_field(Json& object, GoalType value);

struct Goal {
  std::string goal_id;
  GoalType goal_type = GoalType::DailyFocus;
  std::string name;
  int64_t target_value = 0;
  std::string target_unit;
  std::optional<std::string> category_id;
  bool is_limit = false;
  bool enabled = false;
  DateTime created_at;
  DateTime updated_at;

  friend bool operator==(const Goal&, const Goal&) = default;
};

struct GoalProgress {
  std::optional<std::string> id;
  std::string goal_id;
  std::string date;  // local day
  int64_t current_value = 0;
  int64_t target_value = 0;
  bool completed = false;
  std::optional<DateTime> completed_at;

  friend bool operator==(const GoalProgress&, const GoalProgress&) = default;
};

struct GoalWithProgress {
  Goal goal;
  std::optional<GoalProgress> progress;  // of the day asked for

  friend bool operator==(const GoalWithProgress&, const GoalWithProgress&) = default;
};

// JSON keys in field order; identify_* give a key's 1-based field position, 0 for any other key
// (the live argument readers and the backup readers share them).
inline constexpr std::array<std::string_view, 10> kGoalFields = {
    "goalId",     "goalType", "name",    "targetValue", "targetUnit",
    "categoryId", "isLimit",  "enabled", "createdAt",   "updatedAt"};
inline constexpr std::array<std::string_view, 7> kGoalProgressFields = {
    "id", "goalId", "date", "currentValue", "targetValue", "completed", "completedAt"};
int identify_goal_field(std::string_view key);
int identify_goal_progress_field(std::string_view key);

Json to_json(const Goal& goal);              // categoryId null when absent
Json to_json(const GoalProgress& progress);  // id left out when absent, completedAt null
Json to_json(const GoalWithProgress& item);  // the Goal keys, then progress (or null)
inline Json write_goal_progress_json(const GoalProgress& progress) { return to_json(progress); }
Json write_goals_with_progress_json(const std::vector<GoalWithProgress>& items);

Result<void> decode(const Json& v, Goal& out);
Result<void> decode(const Json& v, GoalProgress& out);

// Columns: goal_id, goal_type, name, target_value, target_unit, category_id, is_limit, enabled,
// created_at, updated_at. An unknown goal_type reads as daily_focus; unparsable times as `now`.
Result<Goal> map_goal_row(const Row& row, const DateTime& now);
// Columns: id, goal_id, date, current_value, target_value, completed, completed_at.
Result<GoalProgress> map_goal_progress_row(const Row& row);

}  // namespace dw
