#pragma once
// The day figures the tracking status, the tray title and the goals read: active seconds, focus
// seconds and efficiency of one local date.

#include <cstdint>
#include <string_view>

#include "storage/database.h"

namespace dw {

struct DayTotals {
  int64_t active_sec = 0;   // non-idle seconds of events starting on the date
  int64_t focus_sec = 0;    // active seconds in the focus categories, one category per event
  double efficiency = 0.0;  // focus / active * 100; 0 without active time
  friend bool operator==(const DayTotals&, const DayTotals&) = default;
};

// `date` is a local "%Y-%m-%d" day; the caller holds the lock, so both figures see one state.
// Never fails: a figure that cannot be read is 0.
DayTotals query_day_totals(Database::Conn& conn, std::string_view date);

}  // namespace dw
