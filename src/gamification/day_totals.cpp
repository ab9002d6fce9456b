#include "gamification/day_totals.h"

#include "storage/day_activity.h"
#include "storage/report_records.h"

namespace dw {

DayTotals query_day_totals(Database::Conn& conn, std::string_view date) {
  DayTotals totals;
  auto day = parse_day(date);
  if (!day) return totals;
  auto figures = day_activity(conn, *day);
  if (!figures.ok()) return totals;
  totals.active_sec = figures->active_sec;
  totals.focus_sec = figures->focus_sec;
  totals.efficiency = percent_of(totals.focus_sec, totals.active_sec);
  return totals;
}

}  // namespace dw
