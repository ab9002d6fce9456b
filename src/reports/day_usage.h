#pragma once
// Seconds per application on each local day of a range: what the day, week and range reports and
// the export are made of.

#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/app_usage.h"
#include "storage/database.h"

namespace dw {

struct DayUsage {
  Day day;
  std::vector<AppUsage> apps;  // each application with events that day
};

// The days of `first` to `last` that have events, ascending. The caller holds the connection.
Result<std::vector<DayUsage>> app_usage_by_day(Database::Conn& conn, const Day& first,
                                               const Day& last);

// The days' entries summed per application.
std::vector<AppUsage> merged_usage(const std::vector<DayUsage>& days);

}  // namespace dw
