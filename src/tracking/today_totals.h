#pragma once
// Today's active and focus seconds, for the tracking status and the tray title.

#include <cstdint>

#include "core/clock.h"
#include "storage/database.h"

namespace dw {

struct TodayTotals {
  uint64_t active_sec = 0;
  uint64_t focus_sec = 0;
};

// The current local day's figures; never fails (an unreadable figure is 0).
TodayTotals get_today_totals(Database& db, const Clock& clock);

}  // namespace dw
