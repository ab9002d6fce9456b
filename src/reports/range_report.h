#pragma once
// The figures that the weekly, monthly and custom range reports share, over local days.

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct RangeFigures {
  int64_t active_sec = 0;
  int64_t focus_sec = 0;
  // The days with events, ascending, each with its focus time and focus ÷ active.
  std::vector<DailyStat> days;
  std::vector<Day> day_dates;    // the day of each of `days`
  std::vector<TopApp> top_apps;  // at most 10
  std::vector<CategoryStat> categories;
};

// Days `first` to `last`, both included (none when `first` is after `last`). The caller holds the
// connection.
Result<RangeFigures> range_figures(Database::Conn& conn, const Day& first, const Day& last);

// focus ÷ active, 0 when there is no active time.
double focus_ratio(int64_t focus_sec, int64_t active_sec);

// Counters of the gamification tables over local days; a failing count reads as 0.
int32_t goals_completed(Database::Conn& conn, const Day& first, const Day& last);
// Achievements unlocked (progress 100 or more) at an instant of those local days.
int32_t achievements_unlocked(Database::Conn& conn, const Day& first, const Day& last);
int32_t valid_check_ins(Database::Conn& conn, const Day& first, const Day& last);

}  // namespace dw
