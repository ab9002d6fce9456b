#include "reports/app_usage_totals.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/saturating.h"
#include "storage/statement.h"

namespace dw {
namespace {

// One event spans less than 2^39 s (the database reads dates from year -4713 to 9999), so while
// an application has at most this many events no prefix of its table-order sum comes near the
// 64-bit limits: the plain sum the triggers keep equals the saturating scan and cannot overflow
// in SQL. Past it (crafted histories only) the application is recounted in table order on each
// read.
constexpr int64_t kExactEventLimit = int64_t{1} << 23;

// Bits of app_usage_totals.stale.
constexpr int kLastEndStale = 1;  // last_end is only an upper bound of the ends
constexpr int kRecount = 2;       // more than kExactEventLimit events at some point; sticky

// Per app_id: `events` counts its events; total_sec is their exact sum of seconds unless kRecount
// is set; last_end is the greatest ts_end when kLastEndStale is clear, and not below it when set.
// This holds because every row of activity_events passed through the initial scan or through
// these triggers. Nothing in the program writes events with REPLACE conflict resolution, whose
// implicit deletes fire no delete trigger (the restore import uses INSERT OR IGNORE, whose
// skipped rows fire nothing, as they should).
//
// Every write compiles the bodies of the triggers it can fire, as statements are prepared per
// call: so the bodies stay small, the tracking loop's end update reaches only the retiming one,
// and none selects from a subquery (with the default file-backed TEMP store that made each
// firing cost hundreds of microseconds).
std::string seconds_of(std::string_view row) {
  return fmt::format("COALESCE(unixepoch({0}.ts_end) - unixepoch({0}.ts_start), 0)", row);
}

std::string count_in(std::string_view row) {
  // A new end at or past last_end is the greatest end, whether or not last_end was stale.
  return fmt::format(
      "INSERT INTO app_usage_totals (app_id, events, total_sec, last_end, stale) "
      "VALUES ({0}.app_id, 1, {1}, {0}.ts_end, 0) "
      "ON CONFLICT (app_id) DO UPDATE SET events = events + 1, "
      "total_sec = total_sec + excluded.total_sec, "
      "last_end = CASE WHEN last_end IS NULL OR excluded.last_end >= last_end "
      "THEN excluded.last_end ELSE last_end END, "
      "stale = (CASE WHEN last_end IS NULL OR excluded.last_end >= last_end "
      "THEN stale & ~{2} ELSE stale END) "
      "| (CASE WHEN events >= {3} THEN {4} ELSE 0 END);",
      row, seconds_of(row), kLastEndStale, kExactEventLimit, kRecount);
}

std::string count_out(std::string_view row) {
  // Removing an end at last_end may remove the greatest one: recounted when next read.
  return fmt::format(
      "UPDATE app_usage_totals SET events = events - 1, total_sec = total_sec - {1}, "
      "stale = stale | (CASE WHEN {0}.ts_end >= last_end THEN {2} ELSE 0 END) "
      "WHERE app_id = {0}.app_id;",
      row, seconds_of(row), kLastEndStale);
}

// count_out(OLD) then count_in(NEW) in one statement, for an event that keeps its application.
std::string retime() {
  return fmt::format(
      "UPDATE app_usage_totals SET total_sec = total_sec - {0} + {1}, "
      "last_end = CASE WHEN last_end IS NULL OR NEW.ts_end >= last_end "
      "THEN NEW.ts_end ELSE last_end END, "
      "stale = CASE WHEN last_end IS NULL OR NEW.ts_end >= last_end THEN stale & ~{2} "
      "WHEN OLD.ts_end >= last_end THEN stale | {2} ELSE stale END "
      "WHERE app_id = NEW.app_id;",
      seconds_of("OLD"), seconds_of("NEW"), kLastEndStale);
}

std::string create_objects_sql() {
  return fmt::format(
      "CREATE TEMP TABLE app_usage_totals (app_id TEXT PRIMARY KEY, events INTEGER NOT NULL, "
      "total_sec INTEGER NOT NULL, last_end TEXT, stale INTEGER NOT NULL);"
      "CREATE TEMP TABLE app_usage_totals_source (data_version INTEGER NOT NULL);"
      "CREATE TEMP TRIGGER app_usage_totals_insert AFTER INSERT ON main.activity_events "
      "BEGIN {0} END;"
      "CREATE TEMP TRIGGER app_usage_totals_delete AFTER DELETE ON main.activity_events "
      "BEGIN {1} END;"
      "CREATE TEMP TRIGGER app_usage_totals_retime "
      "AFTER UPDATE OF ts_start, ts_end ON main.activity_events "
      "WHEN NEW.app_id IS OLD.app_id BEGIN {2} END;"
      "CREATE TEMP TRIGGER app_usage_totals_move AFTER UPDATE OF app_id ON main.activity_events "
      "WHEN NEW.app_id IS NOT OLD.app_id BEGIN {1} {0} END;",
      count_in("NEW"), count_out("OLD"), retime());
}

constexpr const char* kDropObjects =
    "DROP TRIGGER IF EXISTS temp.app_usage_totals_insert;"
    "DROP TRIGGER IF EXISTS temp.app_usage_totals_delete;"
    "DROP TRIGGER IF EXISTS temp.app_usage_totals_retime;"
    "DROP TRIGGER IF EXISTS temp.app_usage_totals_move;"
    "DROP TABLE IF EXISTS temp.app_usage_totals;"
    "DROP TABLE IF EXISTS temp.app_usage_totals_source;";

struct Tally {
  int64_t events = 0;
  int64_t total = 0;  // saturating, in table order
  std::optional<std::string> last_end;

  // Columns: seconds (INTEGER, or NULL when a time does not parse), ts_end.
  void add(sqlite3_stmt* st, int seconds_col, int end_col) {
    ++events;
    if (sqlite3_column_type(st, seconds_col) == SQLITE_INTEGER) {
      total = saturating_add(total, sqlite3_column_int64(st, seconds_col));
    }
    // The greatest text, as MAX() picks it.
    if (const auto* end = reinterpret_cast<const char*>(sqlite3_column_text(st, end_col))) {
      const std::string_view text(end, static_cast<size_t>(sqlite3_column_bytes(st, end_col)));
      if (!last_end || text > *last_end) last_end.emplace(text);
    }
  }
};

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Tallies = std::unordered_map<std::string, Tally, StringHash, std::equal_to<>>;

// A failing step fails both scans: a partial count would pass for the whole.
Result<void> scan_events(Database::Conn& conn, Tallies& tallies) {
  // Table order, as the recount below sums; no GROUP BY, which would sort every event first.
  DW_TRY(Statement st, Statement::prepare(conn,
                                          "SELECT app_id, unixepoch(ts_end) - unixepoch(ts_start), "
                                          "ts_end FROM activity_events"));
  for (;;) {
    DW_TRY(const bool more, st.step());
    if (!more) return {};
    sqlite3_stmt* raw = st.raw();
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
    if (id == nullptr) continue;
    const std::string_view key(id, static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
    auto it = tallies.find(key);
    if (it == tallies.end()) it = tallies.emplace(std::string(key), Tally{}).first;
    it->second.add(raw, 1, 2);
  }
}

Result<void> scan_app(Database::Conn& conn, const std::string& app_id, Tally& tally) {
  // idx_events_app_id yields one application's rows in rowid order: the full scan's order.
  DW_TRY(Statement st, Statement::prepare(conn,
                                          "SELECT unixepoch(ts_end) - unixepoch(ts_start), ts_end "
                                          "FROM activity_events WHERE app_id = ?1 ORDER BY rowid"));
  DW_CHECK(st.bind(app_id));
  for (;;) {
    DW_TRY(const bool more, st.step());
    if (!more) return {};
    tally.add(st.raw(), 0, 1);
  }
}

Result<void> store(Database::Conn& conn, const std::string& app_id, const Tally& tally) {
  DW_CHECK(execute(conn,
                   "INSERT OR REPLACE INTO temp.app_usage_totals "
                   "(app_id, events, total_sec, last_end, stale) VALUES (?1, ?2, ?3, ?4, ?5)",
                   app_id, tally.events, tally.total, tally.last_end,
                   tally.events > kExactEventLimit ? kRecount : 0));
  return {};
}

// True when the TEMP objects exist and no other connection has changed the file since they were
// filled (their triggers only see this connection's writes).
bool aggregate_is_current(Database::Conn& conn) {
  auto objects = query_one(conn,
                           "SELECT count(*) FROM sqlite_temp_master WHERE name IN "
                           "('app_usage_totals', 'app_usage_totals_source', "
                           "'app_usage_totals_insert', 'app_usage_totals_delete', "
                           "'app_usage_totals_retime', 'app_usage_totals_move')",
                           read_i64);
  if (!objects.ok() || *objects != 6) return false;
  auto same = query_one(conn,
                        "SELECT s.data_version = d.data_version "
                        "FROM temp.app_usage_totals_source AS s, pragma_data_version AS d",
                        read_i64);
  return same.ok() && *same == 1;
}

Result<void> create_aggregate(Database::Conn& conn, const Tallies& tallies) {
  DW_CHECK(execute_batch(conn, kDropObjects));
  DW_CHECK(execute_batch(conn, create_objects_sql().c_str()));
  DW_CHECK(execute(conn,
                   "INSERT INTO temp.app_usage_totals_source (data_version) "
                   "SELECT data_version FROM pragma_data_version"));
  for (const auto& [app_id, tally] : tallies) DW_CHECK(store(conn, app_id, tally));
  return {};
}

std::unordered_map<std::string, AppUsageTotal> totals_of(Tallies tallies) {
  std::unordered_map<std::string, AppUsageTotal> out;
  out.reserve(tallies.size());
  for (auto& [app_id, tally] : tallies) {
    out.emplace(app_id, AppUsageTotal{tally.total, std::move(tally.last_end)});
  }
  return out;
}

// One scan of every event. The aggregate is kept only when the scan and the creation both
// succeed; a failed creation leaves the scan to answer alone, a failed scan fails the read.
Result<std::unordered_map<std::string, AppUsageTotal>> build(Database::Conn& conn) {
  DW_CHECK(execute_batch(conn, "SAVEPOINT app_usage_totals_build"));
  Tallies tallies;
  auto complete = scan_events(conn, tallies);
  const bool kept = complete.ok() && create_aggregate(conn, tallies).ok() &&
                    execute_batch(conn, "RELEASE app_usage_totals_build").ok();
  if (!kept) {
    (void)execute_batch(conn, "ROLLBACK TO app_usage_totals_build; RELEASE app_usage_totals_build");
  }
  DW_CHECK(complete);
  return totals_of(std::move(tallies));
}

Result<std::unordered_map<std::string, AppUsageTotal>> read_aggregate(Database::Conn& conn) {
  std::unordered_map<std::string, AppUsageTotal> out;
  std::vector<std::string> stale;
  {
    DW_TRY(Statement st, Statement::prepare(conn,
                                            "SELECT app_id, total_sec, last_end, stale "
                                            "FROM temp.app_usage_totals WHERE events > 0"));
    for (;;) {
      DW_TRY(bool more, st.step());
      if (!more) break;
      const Row row = st.row();
      DW_TRY(std::string app_id, row.text(0));
      DW_TRY(int64_t flags, row.i64(3));
      if (flags != 0) {
        stale.push_back(std::move(app_id));
        continue;
      }
      AppUsageTotal& total = out[std::move(app_id)];
      DW_TRY(total.total_sec, row.i64(1));
      DW_TRY(total.last_end, row.opt_text(2));
    }
  }
  for (const std::string& app_id : stale) {
    Tally tally;
    DW_CHECK(scan_app(conn, app_id, tally));
    (void)store(conn, app_id, tally);
    out[app_id] = AppUsageTotal{tally.total, std::move(tally.last_end)};
  }
  return out;
}

}  // namespace

Result<std::unordered_map<std::string, AppUsageTotal>> app_usage_totals(Database::Conn& conn) {
  // One read transaction: the freshness check, the scan or the aggregate and any recount all see
  // the same state of the file.
  DW_CHECK(execute_batch(conn, "SAVEPOINT app_usage_totals"));
  auto totals = aggregate_is_current(conn) ? read_aggregate(conn) : build(conn);
  if (!execute_batch(conn, "RELEASE app_usage_totals").ok()) {
    // Only what was written into the TEMP objects is lost; the next read rebuilds or recounts.
    (void)execute_batch(conn, "ROLLBACK TO app_usage_totals; RELEASE app_usage_totals");
  }
  return totals;
}

}  // namespace dw
