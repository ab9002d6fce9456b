#include "tracking/today_totals.h"

#include "gamification/day_totals.h"

namespace dw {

TodayTotals get_today_totals(Database& db, const Clock& clock) {
  const std::string date = format_day(today(clock));
  auto conn = db.lock();
  const DayTotals day = query_day_totals(conn, date);
  return TodayTotals{static_cast<uint64_t>(std::max<int64_t>(0, day.active_sec)),
                     static_cast<uint64_t>(std::max<int64_t>(0, day.focus_sec))};
}

}  // namespace dw
