#pragma once
// All-time figures of the non-idle activity (seconds per application, seconds started at night
// per application, the local days with activity) without reading every event on each request:
// TEMP objects of the connection, tables and triggers on activity_events that keep them exact
// through every write of this connection, built from every event (event_totals.h). They are
// rebuilt when another connection has written the file or the local time zone has changed, as
// local days and hours depend on it; they are never written into the database file.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "storage/database.h"
#include "storage/event_totals_scan.h"

namespace dw {

struct ActiveAppTotal {
  int64_t active_sec = 0;  // non-idle seconds
  int64_t night_sec = 0;   // of which in events starting at 22:00 local time or later
};

struct ActivityTotals {
  // Per application id with non-idle events.
  std::unordered_map<std::string, ActiveAppTotal> apps;
  // Local dates ("%Y-%m-%d") of the starts of non-idle events, ascending.
  std::vector<std::string> active_days;
};

// The caller holds the connection. Not current, they are built here.
Result<ActivityTotals> activity_totals(Database::Conn& conn);

// For event_totals.cpp: whether the TEMP objects are current, their creation from a scan made
// in the zone `zone` (local_zone_signature) of the file at `data_version`, and what a scan alone
// answers.
bool activity_totals_current(Database::Conn& conn);
Result<void> drop_activity_totals(Database::Conn& conn);
Result<void> install_activity_totals(Database::Conn& conn, const EventTotalsScan& scan,
                                     const std::string& zone, int64_t data_version);
ActivityTotals activity_totals_of(const EventTotalsScan& scan);

}  // namespace dw
