#pragma once
// Active, idle and focus seconds of one local day, measured exactly as the daily summary
// measures them, for the callers that only need the figures (check-ins, tracking status, tray).

#include <cstdint>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

struct DayActivity {
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
  int64_t focus_sec = 0;
};

// The caller holds the connection.
Result<DayActivity> day_activity(Database::Conn& conn, const Day& day);

}  // namespace dw
