#pragma once
// One application's active seconds on each of the last seven local days.

#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// The local days from six days before today to today that have active events of the application,
// oldest first. Takes the connection lock.
Result<std::vector<AppDayUsage>> app_weekly_trend(Database& db, const Clock& clock,
                                                  const std::string& app_id);

}  // namespace dw
