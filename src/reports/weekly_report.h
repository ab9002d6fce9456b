#pragma once
// Seven consecutive local days: totals and daily averages, one row per day with events, the
// applications and categories, and the week's goals, achievements and check-ins.

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct WeeklyReport {
  std::string week_start;
  std::string week_end;
  int64_t total_active_sec = 0;
  int64_t total_focus_sec = 0;
  int64_t avg_daily_active_sec = 0;  // over the days with events
  int64_t avg_daily_focus_sec = 0;
  double productivity_score = 0.0;
  std::vector<DailyStat> daily_breakdown;
  std::vector<TopApp> top_apps;
  std::vector<CategoryStat> category_breakdown;
  int32_t goals_completed = 0;
  int32_t achievements_unlocked = 0;
  int32_t streak_days = 0;
};

Json to_json(const WeeklyReport& report);

// `week_start` and the six days after it. Takes the connection lock for all of its reads.
Result<WeeklyReport> weekly_report(Database& db, const Day& week_start);

}  // namespace dw
