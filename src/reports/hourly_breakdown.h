#pragma once
// Active and idle minutes of each of the 24 local hours of a day, events clipped to the hours.

#include <array>
#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// B0..B24: the first instant of each local hour of the day (B0 the start of the day, B24 that of
// the next day). A local time that occurs twice takes its earlier instant; one skipped by a
// clock change takes the first instant after the gap, so a skipped hour is empty.
std::array<DateTime, 25> local_hour_bounds(const Day& day);

// 24 entries, hour 0 to 23. An event counts in every hour it overlaps, also when it started the
// day before; events are looked for from the start of the day before. The caller holds the
// connection.
Result<std::vector<HourlyBreakdown>> hourly_breakdown(Database::Conn& conn, const Day& day);

}  // namespace dw
