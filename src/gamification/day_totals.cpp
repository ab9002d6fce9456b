#include "gamification/day_totals.h"

#include "reports/day_activity.h"

namespace dw {

DayTotals query_day_totals(Database::Conn& conn, std::string_view date) {
  DayTotals totals;
  auto day = parse_day(date);
  if (!day) return totals;
  auto figures = day_activity(conn, *day);
  if (!figures.ok()) return totals;
  totals.active_sec = figures->active_sec;
  totals.focus_sec = figures->focus_sec;
  if (totals.active_sec > 0) {
    totals.efficiency =
        static_cast<double>(totals.focus_sec) / static_cast<double>(totals.active_sec) * 100.0;
  }
  return totals;
}

}  // namespace dw
