#pragma once
// A range of local days the user picks: totals, focus ÷ active capped at 1, the applications and
// categories, and one row per day with events.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct CustomRangeReport {
  std::string start_date;  // as received
  std::string end_date;
  int64_t total_active_sec = 0;
  int64_t total_focus_sec = 0;
  double productivity_score = 0.0;
  std::vector<TopApp> top_apps;
  std::vector<CategoryStat> category_breakdown;
  std::vector<DailyStat> daily_breakdown;
};

Json to_json(const CustomRangeReport& report);

// The two texts are read as date arguments; when either is no date, or the start is after the
// end, the report is empty. Takes the connection lock for all of its reads.
Result<CustomRangeReport> custom_range_report(Database& db, std::string start_date,
                                              std::string end_date);

}  // namespace dw
