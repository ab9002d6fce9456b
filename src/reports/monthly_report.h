#pragma once
// One calendar month: totals, averages over its calendar days, one row per week of the year with
// events, the applications and categories, and the month's goals, achievements and check-ins.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct MonthlyReport {
  int32_t year = 0;
  uint32_t month = 0;
  int64_t total_active_sec = 0;
  int64_t total_focus_sec = 0;
  int64_t avg_daily_active_sec = 0;  // over the month's calendar days
  int64_t avg_daily_focus_sec = 0;
  double productivity_score = 0.0;
  std::vector<WeekStat> weekly_breakdown;
  std::vector<TopApp> top_apps;
  std::vector<CategoryStat> category_breakdown;
  int32_t goals_completed = 0;
  int32_t achievements_unlocked = 0;
  int32_t total_check_ins = 0;
  int32_t longest_streak = 0;  // the longest ever recorded
};

Json to_json(const MonthlyReport& report);

struct MonthDays {
  Day first;
  Day last;
};

// The first and last day of a month of the years 0 to 9999 (the years a date argument and the
// stored texts can hold); none for any other year or a month outside 1 to 12.
std::optional<MonthDays> month_days(int32_t year, uint32_t month);

// The week of the year a local day falls in, weeks beginning on Monday; the days before the
// year's first Monday are week 0.
uint32_t monday_week_of_year(const Day& day);

// Takes the connection lock for all of its reads.
Result<MonthlyReport> monthly_report(Database& db, int32_t year, uint32_t month,
                                     const MonthDays& days);

}  // namespace dw
