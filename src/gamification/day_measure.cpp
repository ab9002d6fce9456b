#include "gamification/day_measure.h"

#include "core/saturating.h"
#include "storage/app_usage.h"
#include "storage/category_breakdown.h"
#include "storage/event_window.h"

namespace dw {

double DayMeasure::efficiency() const { return percent_of(focus_sec, active_sec); }

int64_t DayMeasure::efficiency_percent() const { return saturating_to_i64(efficiency()); }

int64_t DayMeasure::category_seconds(std::string_view category_id) const {
  for (const CategoryStat& stat : categories) {
    if (stat.category_id == category_id) return stat.total_seconds;
  }
  return 0;
}

DayMeasure measure_day(Database::Conn& conn, const Day& day) {
  DayMeasure measure;
  auto usage = app_usage_in_window(conn, day_window(day));
  if (!usage.ok()) return measure;
  measure.active_sec = total_usage(*usage).active_sec;
  for (const AppUsage& app : *usage) {
    if (app.active_events > 0) ++measure.app_count;
  }
  auto breakdown = category_breakdown(conn, *usage, measure.active_sec);
  if (!breakdown.ok()) return measure;
  measure.categories = std::move(breakdown).value();
  measure.focus_sec = focus_seconds_of(measure.categories);
  return measure;
}

}  // namespace dw
