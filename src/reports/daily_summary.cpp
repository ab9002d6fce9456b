#include "reports/daily_summary.h"

#include <string>
#include <utility>

#include "reports/hourly_breakdown.h"
#include "reports/top_apps.h"
#include "storage/app_usage.h"
#include "storage/category_breakdown.h"
#include "storage/event_totals.h"
#include "storage/event_window.h"
#include "storage/record_json.h"

namespace dw {

Json to_json(const DailySummary& s) {
  Json out = Json::object({{"date", s.date},
                           {"totalActiveSec", unsigned_seconds(s.total_active_sec)},
                           {"totalIdleSec", unsigned_seconds(s.total_idle_sec)},
                           {"focusSec", unsigned_seconds(s.focus_sec)},
                           {"productivityScore", s.productivity_score}});
  write_top_apps_field(out, s.top_apps);
  write_category_breakdown_field(out, s.category_breakdown);
  out.add("hourlyBreakdown", json_array_of(s.hourly_breakdown));
  return out;
}

Result<DailySummary> compute_daily_summary(Database& db, const Day& day) {
  DailySummary summary;
  summary.date = format_day(day);
  // The hourly breakdown asks the totals how long the longest event is.
  auto conn = lock_with_event_totals(db);
  DW_TRY(const std::vector<AppUsage> usage, app_usage_in_window(conn, day_window(day)));
  const UsageTotals totals = total_usage(usage);
  summary.total_active_sec = totals.active_sec;
  summary.total_idle_sec = totals.idle_sec;
  summary.top_apps = rank_top_apps(usage, 10);
  DW_TRY(summary.category_breakdown, category_breakdown(conn, usage, summary.total_active_sec));
  DW_TRY(summary.hourly_breakdown, hourly_breakdown(conn, day));
  summary.focus_sec = focus_seconds_of(summary.category_breakdown);
  summary.productivity_score =
      summary.total_active_sec > 0
          ? static_cast<double>(summary.focus_sec) / static_cast<double>(summary.total_active_sec)
          : 0.0;
  return summary;
}

}  // namespace dw
