#pragma once
// Looking after the database as a whole: a compacted copy into a new file, clearing a group of
// tables, describing the file and counting the rows of the backed-up tables.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// A compacted copy of the whole database into the new file `dest_path`, taken as given
// (relative paths against the working directory). An empty path, ":memory:" and "file:" URIs
// are refused: the copy would go nowhere, or somewhere the text does not plainly name.
Result<void> backup_database(Database& db, std::string_view dest_path);

enum class ClearScope { kActivity, kGamification, kAll };
// "activity", "gamification" or "all", exactly; anything else is absent.
std::optional<ClearScope> parse_clear_scope(std::string_view text);

// Empties the scope's tables in one transaction, then compacts the file. Success once the
// transaction committed: a compaction that fails afterwards is logged, the rows are gone. A scope
// with the events drops the all-time totals first and starts their build beside the connection
// afterwards (event_totals.h).
Result<void> clear_data(Database& db, ClearScope scope);

struct DatabaseInfo {
  uint64_t size_bytes = 0;
  int64_t event_count = 0;
  int64_t tracked_days = 0;  // local days with an event that is not idle
  int64_t app_count = 0;
};
Json to_json(const DatabaseInfo& info);
// Never fails: whatever cannot be had is 0.
DatabaseInfo database_info(Database& db);

// Row counts of the sixteen backed-up tables.
struct LocalDataCounts {
  int64_t apps = 0;
  int64_t categories = 0;
  int64_t events = 0;
  int64_t check_ins = 0;
  int64_t goals = 0;
  int64_t achievements = 0;
  int64_t daily_aggs = 0;
  int64_t heatmap_hourly = 0;
  int64_t rules = 0;
  int64_t streaks = 0;
  int64_t point_logs = 0;
  int64_t user_levels = 0;
  int64_t shields = 0;
  int64_t goal_progress = 0;
  int64_t user_app_categories = 0;
  int64_t shield_usage = 0;

  friend bool operator==(const LocalDataCounts&, const LocalDataCounts&) = default;
};
Json to_json(const LocalDataCounts& counts);
// The first failing count is the error, except those of user_achievements and user_level,
// which count 0 instead.
Result<LocalDataCounts> local_data_counts(Database& db);

}  // namespace dw
