#pragma once
// The dashboard's picture of one local day.

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct DailySummary {
  std::string date;
  int64_t total_active_sec = 0;
  int64_t total_idle_sec = 0;
  int64_t focus_sec = 0;
  double productivity_score = 0.0;
  std::vector<TopApp> top_apps;
  std::vector<CategoryStat> category_breakdown;
  std::vector<HourlyBreakdown> hourly_breakdown;
};

Json to_json(const DailySummary& summary);

// Takes the connection lock for all of its reads.
Result<DailySummary> compute_daily_summary(Database& db, const Day& day);

}  // namespace dw
