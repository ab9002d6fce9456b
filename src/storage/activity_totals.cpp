#include "storage/activity_totals.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <map>
#include <string_view>

#include "core/local_zone.h"
#include "core/saturating.h"
#include "storage/event_totals.h"
#include "storage/statement.h"

namespace dw {
namespace {

// Every expression reads a row of activity_events the way the day metrics do: whole seconds of
// end minus start (0 when a time does not parse), the local date and hour of the start. The date
// and hour are taken with date() and strftime(), not cut from the text: a year with a sign or
// fewer than four digits moves them.
std::string seconds_of(std::string_view row) {
  return fmt::format("COALESCE(unixepoch({0}.ts_end) - unixepoch({0}.ts_start), 0)", row);
}
std::string day_of(std::string_view row) {
  return fmt::format("date(datetime({0}.ts_start, 'localtime'))", row);
}
std::string night_of(std::string_view row) {
  return fmt::format("(CAST(strftime('%H', datetime({0}.ts_start, 'localtime')) AS INTEGER) >= 22)",
                     row);
}

// Adds a non-idle row; a row that is not non-idle adds nothing.
std::string count_in(std::string_view row) {
  return fmt::format(
      "INSERT INTO activity_app_totals (app_id, active_events, active_sec, night_sec) "
      "SELECT {0}.app_id, 1, {1}, CASE WHEN {2} THEN {1} ELSE 0 END WHERE {0}.idle = 0 "
      "ON CONFLICT (app_id) DO UPDATE SET active_events = active_events + 1, "
      "active_sec = active_sec + excluded.active_sec, night_sec = night_sec + excluded.night_sec;"
      "INSERT INTO activity_day_totals (day, active_events) "
      "SELECT {3}, 1 WHERE {0}.idle = 0 AND {3} IS NOT NULL "
      "ON CONFLICT (day) DO UPDATE SET active_events = active_events + 1;",
      row, seconds_of(row), night_of(row), day_of(row));
}

std::string count_out(std::string_view row) {
  return fmt::format(
      "UPDATE activity_app_totals SET active_events = active_events - 1, "
      "active_sec = active_sec - {1}, night_sec = night_sec - CASE WHEN {2} THEN {1} ELSE 0 END "
      "WHERE app_id = {0}.app_id AND {0}.idle = 0;"
      "UPDATE activity_day_totals SET active_events = active_events - 1 "
      "WHERE day = {3} AND {0}.idle = 0;",
      row, seconds_of(row), night_of(row), day_of(row));
}

// The tracking loop's write: a new end for a non-idle event that keeps its start and application.
// Only the seconds move; the day and the night flag stay. Any other change names one of the
// columns of the move trigger, so that write compiles and fires the retiming alone.
constexpr const char* kKeepsPlace =
    "OLD.idle = 0 AND NEW.idle = 0 AND NEW.app_id IS OLD.app_id AND NEW.ts_start IS OLD.ts_start";

std::string retime() {
  return fmt::format(
      "UPDATE activity_app_totals SET active_sec = active_sec - {0} + {1}, "
      "night_sec = night_sec + CASE WHEN {2} THEN {1} - {0} ELSE 0 END WHERE app_id = NEW.app_id;",
      seconds_of("OLD"), seconds_of("NEW"), night_of("NEW"));
}

std::string create_objects_sql() {
  return fmt::format(
      "CREATE TEMP TABLE activity_app_totals (app_id TEXT PRIMARY KEY, "
      "active_events INTEGER NOT NULL, active_sec INTEGER NOT NULL, night_sec INTEGER NOT NULL);"
      "CREATE TEMP TABLE activity_day_totals (day TEXT PRIMARY KEY, "
      "active_events INTEGER NOT NULL) WITHOUT ROWID;"
      "CREATE TEMP TABLE activity_totals_source (data_version INTEGER NOT NULL, zone TEXT NOT "
      "NULL);"
      "CREATE TEMP TRIGGER activity_totals_insert AFTER INSERT ON main.activity_events "
      "WHEN NEW.idle = 0 BEGIN {0} END;"
      "CREATE TEMP TRIGGER activity_totals_delete AFTER DELETE ON main.activity_events "
      "WHEN OLD.idle = 0 BEGIN {1} END;"
      "CREATE TEMP TRIGGER activity_totals_retime AFTER UPDATE OF ts_end ON main.activity_events "
      "WHEN {3} BEGIN {2} END;"
      "CREATE TEMP TRIGGER activity_totals_move "
      "AFTER UPDATE OF ts_start, idle, app_id ON main.activity_events "
      "WHEN NOT ({3}) BEGIN {1} {0} END;",
      count_in("NEW"), count_out("OLD"), retime(), kKeepsPlace);
}

constexpr const char* kDropObjects =
    "DROP TRIGGER IF EXISTS temp.activity_totals_insert;"
    "DROP TRIGGER IF EXISTS temp.activity_totals_delete;"
    "DROP TRIGGER IF EXISTS temp.activity_totals_retime;"
    "DROP TRIGGER IF EXISTS temp.activity_totals_move;"
    "DROP TABLE IF EXISTS temp.activity_app_totals;"
    "DROP TABLE IF EXISTS temp.activity_day_totals;"
    "DROP TABLE IF EXISTS temp.activity_totals_source;";

// A sum the triggers pushed past the 64-bit range turns real in SQL: read it at the limit.
int64_t saturated_column(sqlite3_stmt* st, int col) {
  if (sqlite3_column_type(st, col) == SQLITE_FLOAT) {
    return saturating_to_i64(sqlite3_column_double(st, col));
  }
  return sqlite3_column_int64(st, col);
}

// True when the TEMP objects exist, no other connection has changed the file since they were
// filled (their triggers see only this connection's writes) and the zone is the one they used.
bool totals_are_current(Database::Conn& conn, const std::string& zone) {
  auto objects = query_one(conn,
                           "SELECT count(*) FROM sqlite_temp_master WHERE name IN "
                           "('activity_app_totals', 'activity_day_totals', "
                           "'activity_totals_source', 'activity_totals_insert', "
                           "'activity_totals_delete', 'activity_totals_retime', "
                           "'activity_totals_move')",
                           read_i64);
  if (!objects.ok() || *objects != 7) return false;
  auto same = query_one(conn,
                        "SELECT s.data_version = d.data_version AND s.zone = ?1 "
                        "FROM temp.activity_totals_source AS s, pragma_data_version AS d",
                        read_i64, zone);
  return same.ok() && *same == 1;
}

Result<ActivityTotals> read_totals(Database::Conn& conn) {
  ActivityTotals out;
  {
    DW_TRY(Statement st, Statement::prepare(conn,
                                            "SELECT app_id, active_sec, night_sec FROM "
                                            "temp.activity_app_totals WHERE active_events > 0"));
    for (;;) {
      DW_TRY(bool more, st.step());
      if (!more) break;
      DW_TRY(std::string app_id, st.row().text(0));
      out.apps[std::move(app_id)] = {saturated_column(st.raw(), 1), saturated_column(st.raw(), 2)};
    }
  }
  DW_TRY(out.active_days, query_all(conn,
                                    "SELECT day FROM temp.activity_day_totals "
                                    "WHERE active_events > 0 ORDER BY day",
                                    read_text));
  return out;
}

}  // namespace

Result<void> drop_activity_totals(Database::Conn& conn) {
  return execute_batch(conn, kDropObjects);
}

bool activity_totals_current(Database::Conn& conn) {
  return totals_are_current(conn, local_zone_signature());
}

Result<void> install_activity_totals(Database::Conn& conn, const EventTotalsScan& scan,
                                     const std::string& zone, int64_t data_version) {
  DW_CHECK(execute_batch(conn, kDropObjects));
  DW_CHECK(execute_batch(conn, create_objects_sql().c_str()));
  DW_CHECK(execute(conn,
                   "INSERT INTO temp.activity_totals_source (data_version, zone) VALUES (?1, ?2)",
                   data_version, zone));
  {
    DW_TRY(Statement st, Statement::prepare(conn,
                                            "INSERT INTO temp.activity_app_totals (app_id, "
                                            "active_events, active_sec, night_sec) "
                                            "VALUES (?1, ?2, ?3, ?4)"));
    for (const auto& [app_id, app] : scan.apps) {
      if (app.active_events == 0) continue;
      DW_CHECK(st.bind(app_id, app.active_events, app.active_sec, app.night_sec));
      DW_CHECK(st.run());
      DW_CHECK(st.reset());
    }
  }
  DW_TRY(Statement st, Statement::prepare(conn,
                                          "INSERT INTO temp.activity_day_totals (day, "
                                          "active_events) VALUES (?1, ?2)"));
  for (const auto& [day, events] : scan.days) {
    if (events == 0) continue;
    DW_CHECK(st.bind(day, events));
    DW_CHECK(st.run());
    DW_CHECK(st.reset());
  }
  return {};
}

ActivityTotals activity_totals_of(const EventTotalsScan& scan) {
  ActivityTotals out;
  for (const auto& [app_id, app] : scan.apps) {
    if (app.active_events > 0)
      out.apps.emplace(app_id, ActiveAppTotal{app.active_sec, app.night_sec});
  }
  for (const auto& [day, events] : scan.days) {
    if (events > 0) out.active_days.push_back(day);
  }
  return out;
}

Result<ActivityTotals> activity_totals(Database::Conn& conn) {
  const std::string zone = local_zone_signature();
  // The freshness check and the build or the read see the same state.
  return in_one_read(conn, [&conn, &zone]() -> Result<ActivityTotals> {
    if (totals_are_current(conn, zone)) return read_totals(conn);
    // The scan answers, whether or not the TEMP objects could be kept.
    DW_TRY(EventTotalsScan built, build_event_totals(conn));
    return activity_totals_of(built);
  });
}

}  // namespace dw
