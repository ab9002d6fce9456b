#pragma once
// Seconds per application within a window of local days: what the totals, the application
// ranking and the category breakdown of a report are all made from.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "storage/database.h"
#include "storage/event_window.h"

namespace dw {

struct AppUsage {
  std::string app_id;
  // False for events whose application has no row: they count in totals only.
  bool known = false;
  std::string process_name;
  std::string display_name;
  std::optional<std::string> icon_path;
  int64_t active_events = 0;
  // Active events whose length can be read (both times parse).
  int64_t timed_active_events = 0;
  int64_t active_sec = 0;  // events with idle = 0
  int64_t idle_sec = 0;    // events with idle = 1
};

// Whether a list of active time (ranking, categories, export) shows the application: it has a
// row, and some active time of a readable length. Without any, there is no time to show, not 0.
bool shows_active_time(const AppUsage& usage);

// One entry per application with events starting in the window. The caller holds the
// connection.
Result<std::vector<AppUsage>> app_usage_in_window(Database::Conn& conn, const EventWindow& window);

// Fills in the application rows of the entries (those without one stay unknown). The caller holds
// the connection.
Result<void> attach_app_rows(Database::Conn& conn, std::vector<AppUsage>& usage);

struct UsageTotals {
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
};

// The seconds of every entry, known applications or not, saturating at the 64-bit limits.
UsageTotals total_usage(const std::vector<AppUsage>& usage);

}  // namespace dw
