#include "reports/app_weekly_trend.h"

#include "core/saturating.h"
#include "reports/event_scan.h"

namespace dw {

Result<std::vector<AppDayUsage>> app_weekly_trend(Database& db, const Clock& clock,
                                                  const std::string& app_id) {
  const Day last = today(clock);
  std::vector<AppDayUsage> out;
  std::optional<Day> current;
  auto conn = db.lock();
  DW_CHECK(scan_events(
      conn, add_days(last, -6), last, active_events_of(app_id), [&](const ScannedEvent& e) {
        if (!current || *current != e.day) {
          current = e.day;
          out.push_back({format_day(e.day), 0});
        }
        out.back().duration_sec = saturating_add(out.back().duration_sec, e.seconds);
      }));
  return out;
}

}  // namespace dw
