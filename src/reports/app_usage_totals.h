#pragma once
// Recorded seconds and last use of every application over all its activity events, without
// reading every event on each request. The first request scans the events once into TEMP objects
// of the connection (a table and triggers on activity_events that keep it exact); they live and
// die with the connection and are never written into the database file.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/result.h"
#include "storage/database.h"

namespace dw {

struct AppUsageTotal {
  // Sum of unixepoch(ts_end) - unixepoch(ts_start) over the events, idle ones included, summed in
  // table order and saturating at the 64-bit limits; unreadable times add nothing.
  int64_t total_sec = 0;
  // The greatest ts_end text.
  std::optional<std::string> last_end;
};

// Per application id that has events (others are absent). The caller holds the connection; holding
// it also makes the lazy creation race-free, as every writer of activity_events goes through the
// same lock. When the TEMP objects cannot be created the answer comes from a full scan.
Result<std::unordered_map<std::string, AppUsageTotal>> app_usage_totals(Database::Conn& conn);

}  // namespace dw
