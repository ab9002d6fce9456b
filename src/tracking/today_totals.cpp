#include "tracking/today_totals.h"

#include <algorithm>

#include "storage/day_activity.h"
#include "storage/statement.h"

namespace dw {

TodayTotals get_today_totals(Database& db, const Clock& clock) {
  const Day day = today(clock);
  auto conn = db.lock();
  // The day's several reads share one snapshot, so the file is locked and unlocked once: the tray
  // and the page ask for these totals all day long. Only read, so it ends by rolling back.
  auto snapshot = Transaction::begin(conn);
  const DayActivity figures = day_activity(conn, day).value_or(DayActivity{});
  return TodayTotals{static_cast<uint64_t>(std::max<int64_t>(0, figures.active_sec)),
                     static_cast<uint64_t>(std::max<int64_t>(0, figures.focus_sec))};
}

}  // namespace dw
