#pragma once
// Applications ranked by active time within a window of local days.

#include <cstdint>
#include <vector>

#include "core/result.h"
#include "storage/app_usage.h"
#include "storage/database.h"
#include "storage/event_window.h"
#include "storage/report_records.h"

namespace dw {

// Applications with active events and a row of their own, longest first (then by id), at most
// `limit`. Percentages are of the active time of all of them, listed or not.
std::vector<TopApp> rank_top_apps(const std::vector<AppUsage>& usage, uint64_t limit);

// The caller holds the connection.
Result<std::vector<TopApp>> top_apps_in_window(Database::Conn& conn, const EventWindow& window,
                                               uint64_t limit);

}  // namespace dw
