#pragma once
// Every activity event of one local day, active and idle, in start order, with its application.

#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/app_records.h"
#include "storage/database.h"

namespace dw {

// An event whose application has no row is listed under its app id; a time that cannot be read
// is shown as `now`. Takes the connection lock.
Result<std::vector<TimelineEntry>> timeline(Database& db, const Day& day, const DateTime& now);

}  // namespace dw
