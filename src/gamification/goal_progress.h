#pragma once
// Each goal measured against one local day's activity, decided, and stored as one progress row
// per goal and day: the rows the reports, the quests and the achievements count.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/result.h"
#include "gamification/day_metrics.h"
#include "storage/database.h"
#include "storage/goal_records.h"

namespace dw {

// The goal id, an underscore and the date: g1 on 2024-05-01 is "g1_2024-05-01".
std::string goal_progress_id(std::string_view goal_id, std::string_view date);

// What the goal counts of the day: seconds, or a whole efficiency percent. A category goal
// without a category counts 0.
int64_t goal_value(const Goal& goal, const DayMeasures& day);
// A limit holds while the value is at most the target; any other goal is reached at the target.
bool goal_completed(const Goal& goal, int64_t value);

// The stored row of a goal and date; none when there is no such row.
Result<std::optional<GoalProgress>> load_goal_progress(Database::Conn& conn,
                                                       std::string_view goal_id,
                                                       std::string_view date);
// Inserts the row, or overwrites the value, the flag and the completion time of the goal's row
// of that date (id and target stay as first stored). The id is always formed from the goal and
// the date.
Result<void> save_goal_progress_row(Database& db, const GoalProgress& progress);
Result<void> save_goal_progress_row(Database::Conn& conn, const GoalProgress& progress);

// Every goal (enabled or not, in load_goals order) with its progress of `day`, which is stored.
// A completed goal keeps the moment it was first seen completed that day.
Result<std::vector<GoalWithProgress>> compute_goals_with_progress(Database& db, const Clock& clock,
                                                                  const Day& day);

}  // namespace dw
