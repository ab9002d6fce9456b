#include "storage/day_activity.h"

#include "storage/app_usage.h"
#include "storage/category_breakdown.h"
#include "storage/event_window.h"

namespace dw {

Result<DayActivity> day_activity(Database::Conn& conn, const Day& day) {
  DW_TRY(const std::vector<AppUsage> usage, app_usage_in_window(conn, day_window(day)));
  const UsageTotals totals = total_usage(usage);
  DayActivity figures;
  figures.active_sec = totals.active_sec;
  figures.idle_sec = totals.idle_sec;
  DW_TRY(const auto breakdown, category_breakdown(conn, usage, figures.active_sec));
  figures.focus_sec = focus_seconds_of(breakdown);
  return figures;
}

}  // namespace dw
