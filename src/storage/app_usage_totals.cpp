#include "storage/app_usage_totals.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/saturating.h"
#include "storage/event_totals.h"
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
// is set; last_end is the greatest ts_end when kLastEndStale is clear, and not below it when set;
// longest is at least the seconds of its longest event (a removed event may have been it).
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
      "INSERT INTO app_usage_totals (app_id, events, total_sec, last_end, stale, longest) "
      "VALUES ({0}.app_id, 1, {1}, {0}.ts_end, 0, max({1}, 0)) "
      "ON CONFLICT (app_id) DO UPDATE SET events = events + 1, "
      "total_sec = total_sec + excluded.total_sec, longest = max(longest, excluded.longest), "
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
      "UPDATE app_usage_totals SET total_sec = total_sec - {0} + {1}, longest = max(longest, {1}), "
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
      "total_sec INTEGER NOT NULL, last_end TEXT, stale INTEGER NOT NULL, "
      "longest INTEGER NOT NULL);"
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

// A recount of one application in table order: the order the sums of its events were kept in.
struct Tally {
  int64_t events = 0;
  int64_t total = 0;  // saturating
  std::optional<std::string> last_end;
  int64_t longest = 0;

  // Columns: seconds (INTEGER, or NULL when a time does not parse), ts_end.
  void add(sqlite3_stmt* st, int seconds_col, int end_col) {
    ++events;
    if (sqlite3_column_type(st, seconds_col) == SQLITE_INTEGER) {
      const int64_t seconds = sqlite3_column_int64(st, seconds_col);
      total = saturating_add(total, seconds);
      longest = std::max(longest, seconds);
    }
    // The greatest text, as MAX() picks it.
    if (const auto* end = reinterpret_cast<const char*>(sqlite3_column_text(st, end_col))) {
      const std::string_view text(end, static_cast<size_t>(sqlite3_column_bytes(st, end_col)));
      if (!last_end || text > *last_end) last_end.emplace(text);
    }
  }
};

// A failing step fails the recount: a partial count would pass for the whole.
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

Result<void> store(Database::Conn& conn, const std::string& app_id, int64_t events, int64_t total,
                   const std::optional<std::string>& last_end, bool end_stale, int64_t longest) {
  const int stale = (events > kExactEventLimit ? kRecount : 0) | (end_stale ? kLastEndStale : 0);
  DW_CHECK(execute(conn,
                   "INSERT OR REPLACE INTO temp.app_usage_totals "
                   "(app_id, events, total_sec, last_end, stale, longest) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                   app_id, events, total, last_end, stale, longest));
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
    (void)store(conn, app_id, tally.events, tally.total, tally.last_end, false, tally.longest);
    out[app_id] = AppUsageTotal{tally.total, std::move(tally.last_end)};
  }
  return out;
}

}  // namespace

bool app_usage_totals_current(Database::Conn& conn) { return aggregate_is_current(conn); }

Result<void> drop_app_usage_totals(Database::Conn& conn) {
  return execute_batch(conn, kDropObjects);
}

namespace {

// One figure over every application: `sql` on the kept totals, built first when they are not
// current; `of_scan` folds the build's scan when they could not be kept.
template <class OfScan>
Result<int64_t> over_every_app(Database::Conn& conn, std::string_view sql, OfScan of_scan) {
  // As in app_usage_totals(): the check, a build and the figure from one state.
  return in_one_read(conn, [&]() -> Result<int64_t> {
    if (!aggregate_is_current(conn)) {
      DW_TRY(EventTotalsScan scan, build_event_totals(conn));
      if (!aggregate_is_current(conn)) {
        int64_t figure = 0;
        for (const auto& [app_id, app] : scan.apps) figure = of_scan(figure, app);
        return figure;
      }
    }
    return query_one(conn, sql, read_i64);
  });
}

}  // namespace

Result<int64_t> longest_event_seconds(Database::Conn& conn) {
  return over_every_app(conn, "SELECT ifnull(max(longest), 0) FROM temp.app_usage_totals",
                        [](int64_t longest, const AppEventTotals& app) {
                          return std::max(longest, app.longest_sec);
                        });
}

Result<int64_t> event_count(Database::Conn& conn) {
  return over_every_app(
      conn, "SELECT ifnull(sum(events), 0) FROM temp.app_usage_totals",
      [](int64_t events, const AppEventTotals& app) { return events + app.events; });
}

Result<void> install_app_usage_totals(Database::Conn& conn, const EventTotalsScan& scan,
                                      int64_t data_version) {
  DW_CHECK(execute_batch(conn, kDropObjects));
  DW_CHECK(execute_batch(conn, create_objects_sql().c_str()));
  DW_CHECK(execute(conn, "INSERT INTO temp.app_usage_totals_source (data_version) VALUES (?1)",
                   data_version));
  for (const auto& [app_id, app] : scan.apps) {
    DW_CHECK(store(conn, app_id, app.events, app.total_sec, app.last_end, app.last_end_stale,
                   app.longest_sec));
  }
  return {};
}

Result<std::unordered_map<std::string, AppUsageTotal>> app_usage_totals(Database::Conn& conn) {
  // The freshness check, the build or the aggregate and any recount all see the same state.
  return in_one_read(conn, [&conn]() -> Result<std::unordered_map<std::string, AppUsageTotal>> {
    if (aggregate_is_current(conn)) return read_aggregate(conn);
    DW_TRY(EventTotalsScan built, build_event_totals(conn));
    if (aggregate_is_current(conn)) return read_aggregate(conn);
    // Not kept: the scan answers.
    std::unordered_map<std::string, AppUsageTotal> out;
    for (const auto& [app_id, app] : built.apps) {
      if (app.events > 0) out.emplace(app_id, AppUsageTotal{app.total_sec, app.last_end});
    }
    return out;
  });
}

}  // namespace dw
