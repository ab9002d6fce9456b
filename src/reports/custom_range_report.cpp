#include "reports/custom_range_report.h"

#include <algorithm>
#include <utility>

#include "core/date_argument.h"
#include "reports/range_report.h"
#include "storage/record_json.h"

namespace dw {

Json to_json(const CustomRangeReport& r) {
  Json out = Json::object({{"startDate", r.start_date},
                           {"endDate", r.end_date},
                           {"totalActiveSec", unsigned_seconds(r.total_active_sec)},
                           {"totalFocusSec", unsigned_seconds(r.total_focus_sec)},
                           {"productivityScore", r.productivity_score}});
  write_top_apps_field(out, r.top_apps);
  write_category_breakdown_field(out, r.category_breakdown);
  write_daily_breakdown_field(out, r.daily_breakdown);
  return out;
}

Result<CustomRangeReport> custom_range_report(Database& db, std::string start_date,
                                              std::string end_date) {
  CustomRangeReport report;
  const auto first = parse_date_argument(start_date);
  const auto last = parse_date_argument(end_date);
  report.start_date = std::move(start_date);
  report.end_date = std::move(end_date);
  if (!first.ok() || !last.ok()) return report;
  auto conn = db.lock();
  DW_TRY(RangeFigures figures, range_figures(conn, *first, *last));
  report.total_active_sec = figures.active_sec;
  report.total_focus_sec = figures.focus_sec;
  report.productivity_score = std::min(focus_ratio(figures.focus_sec, figures.active_sec), 1.0);
  report.top_apps = std::move(figures.top_apps);
  report.category_breakdown = std::move(figures.categories);
  report.daily_breakdown = std::move(figures.days);
  return report;
}

}  // namespace dw
