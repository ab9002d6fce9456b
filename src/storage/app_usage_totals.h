#pragma once
// Recorded seconds and last use of every application over all its activity events, without
// reading every event on each request: TEMP objects of the connection (a table and triggers on
// activity_events that keep it exact), built from every event (event_totals.h); they live and die
// with the connection and are never written into the database file.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/result.h"
#include "storage/database.h"
#include "storage/event_totals_scan.h"

namespace dw {

struct AppUsageTotal {
  // Sum of unixepoch(ts_end) - unixepoch(ts_start) over the events, idle ones included, as a sum
  // in table order that saturates at the 64-bit limits gives it; unreadable times add nothing.
  int64_t total_sec = 0;
  // The greatest ts_end text.
  std::optional<std::string> last_end;
};

// Per application id that has events (others are absent). The caller holds the connection; holding
// it also makes a build race-free, as every writer of activity_events goes through the same lock.
// When the TEMP objects are not current they are built here; when they cannot be kept the build's
// scan answers.
Result<std::unordered_map<std::string, AppUsageTotal>> app_usage_totals(Database::Conn& conn);

// How many events there are, counted by the same totals.
Result<int64_t> event_count(Database::Conn& conn);
// At least the seconds of the longest event (0 when none is longer), so that reads of the events
// that reach into a span know how far before it to look.
Result<int64_t> longest_event_seconds(Database::Conn& conn);

// For event_totals.cpp: whether the TEMP objects are current, and their creation from a scan of
// the file at `data_version`.
bool app_usage_totals_current(Database::Conn& conn);
Result<void> drop_app_usage_totals(Database::Conn& conn);
Result<void> install_app_usage_totals(Database::Conn& conn, const EventTotalsScan& scan,
                                      int64_t data_version);

}  // namespace dw
