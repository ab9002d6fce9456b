#include "tracking/today_totals.h"

#include <algorithm>

#include "storage/day_activity.h"

namespace dw {

TodayTotals get_today_totals(Database& db, const Clock& clock) {
  const Day day = today(clock);
  auto conn = db.lock();
  const DayActivity figures = day_activity(conn, day).value_or(DayActivity{});
  return TodayTotals{static_cast<uint64_t>(std::max<int64_t>(0, figures.active_sec)),
                     static_cast<uint64_t>(std::max<int64_t>(0, figures.focus_sec))};
}

}  // namespace dw
