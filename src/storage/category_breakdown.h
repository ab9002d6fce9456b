#pragma once
// Active time per category.

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "storage/app_usage.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// One entry per category of the applications with active events (and a row of their own),
// longest first, then by id; percentages are of `total_active_sec`. Unclassified time, and time
// of a category id without a row, is shown as the fallback category. The caller holds the
// connection.
Result<std::vector<CategoryStat>> category_breakdown(Database::Conn& conn,
                                                     const std::vector<AppUsage>& usage,
                                                     int64_t total_active_sec);

// Seconds of the entries whose category is a focus category.
int64_t focus_seconds_of(const std::vector<CategoryStat>& breakdown);

}  // namespace dw
