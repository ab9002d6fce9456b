#include "invariants.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>

#include "core/datetime.h"
#include "own_connection.h"

namespace dw::faults {

namespace {

// Findings for the statements that fail.
class Reader {
 public:
  explicit Reader(const std::filesystem::path& file) : db_(file) {}

  const std::optional<std::string>& error() const { return db_.open_error(); }

  // Calls `row` for each row; false on an error.
  bool each(const std::string& sql, const std::function<void(const OwnConnection::Row&)>& row,
            std::vector<std::string>& findings) {
    auto done = db_.each(sql, row);
    if (!done.ok()) findings.push_back("query failed: " + done.error());
    return done.ok();
  }

  bool has_column(const std::string& table, const std::string& column) {
    bool found = false;
    std::vector<std::string> ignored;
    each(
        fmt::format("SELECT 1 FROM pragma_table_info('{}') WHERE name = '{}'", table, column),
        [&found](const auto&) { found = true; }, ignored);
    return found;
  }

 private:
  OwnConnection db_;
};

std::string text_or_null(const std::optional<std::string>& v) { return v ? *v : "NULL"; }

long long to_i64(const std::optional<std::string>& v) {
  return v ? std::strtoll(v->c_str(), nullptr, 10) : 0;
}

void check_integrity(Reader& db, std::vector<std::string>& findings) {
  db.each(
      "PRAGMA integrity_check",
      [&findings](const auto& row) {
        if (row[0] != "ok") findings.push_back("integrity_check: " + text_or_null(row[0]));
      },
      findings);
  db.each(
      "PRAGMA foreign_key_check",
      [&findings](const auto& row) {
        findings.push_back(fmt::format("foreign_key_check: {} row {} refers to a missing {}",
                                       text_or_null(row[0]), text_or_null(row[1]),
                                       text_or_null(row[2])));
      },
      findings);
}

struct Span {
  std::string id;
  DateTime start;
  DateTime end;
};

void check_events(Reader& db, const InvariantScope& scope, std::vector<std::string>& findings) {
  std::vector<Span> spans;
  db.each(
      "SELECT id, ts_start, ts_end FROM activity_events",
      [&](const auto& row) {
        auto start = parse_rfc3339(row[1].value_or(""));
        auto end = parse_rfc3339(row[2].value_or(""));
        if (!start.ok() || !end.ok()) {
          // A restored row may hold any text; the program itself writes only instants.
          if (scope.program_written) {
            findings.push_back(fmt::format("event {}: unreadable time {} .. {}",
                                           text_or_null(row[0]), text_or_null(row[1]),
                                           text_or_null(row[2])));
          }
          return;
        }
        if (*end < *start) {
          findings.push_back(fmt::format("event {} ends before it starts: {} .. {}",
                                         text_or_null(row[0]), *row[1], *row[2]));
        }
        spans.push_back({text_or_null(row[0]), *start, *end});
      },
      findings);
  if (!scope.clock_forward) return;
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) {
    return a.start != b.start ? a.start < b.start : a.end < b.end;
  });
  const Span* latest = nullptr;  // the one reaching furthest so far
  for (const Span& s : spans) {
    if (latest && s.start < latest->end) {
      findings.push_back(fmt::format("events {} and {} overlap: {} .. {} and {} .. {}", latest->id,
                                     s.id, to_stored_text(latest->start),
                                     to_stored_text(latest->end), to_stored_text(s.start),
                                     to_stored_text(s.end)));
    }
    if (!latest || s.end > latest->end) latest = &s;
  }
}

void check_focus_sessions(Reader& db, std::vector<std::string>& findings) {
  db.each(
      "SELECT COUNT(*) FROM focus_sessions WHERE status = 'active'",
      [&findings](const auto& row) {
        if (to_i64(row[0]) > 1) {
          findings.push_back(fmt::format("{} focus sessions are active", *row[0]));
        }
      },
      findings);
}

void check_points(Reader& db, std::vector<std::string>& findings) {
  __int128 sum = 0;
  db.each(
      "SELECT points FROM point_logs", [&sum](const auto& row) { sum += to_i64(row[0]); },
      findings);
  std::optional<long long> total;
  db.each(
      "SELECT total_points FROM user_level WHERE id = 'main'",
      [&total](const auto& row) { total = to_i64(row[0]); }, findings);
  if (static_cast<__int128>(total.value_or(0)) != sum) {
    const bool fits = sum >= INT64_MIN && sum <= INT64_MAX;
    findings.push_back(
        fmt::format("level total {} differs from the point log's sum {}", total.value_or(0),
                    fits ? std::to_string(static_cast<int64_t>(sum)) : "beyond i64"));
  }
}

void check_dates(Reader& db, std::vector<std::string>& findings) {
  // Achievements' start and end are month-days of a season ("03-01"), not days.
  static const std::pair<const char*, const char*> kDateColumns[] = {
      {"check_ins", "date"},     {"streaks", "start_date"}, {"streaks", "end_date"},
      {"shield_usage", "date"},  {"daily_agg", "date"},     {"heatmap_hourly", "date"},
      {"goal_progress", "date"}, {"daily_quests", "date"},
  };
  for (const auto& [table, column] : kDateColumns) {
    if (!db.has_column(table, column)) continue;
    db.each(
        fmt::format("SELECT DISTINCT {} FROM {} WHERE {} IS NOT NULL", column, table, column),
        [&](const auto& row) {
          if (!parse_day(*row[0])) {
            findings.push_back(fmt::format("{}.{} holds \"{}\", which is no calendar day", table,
                                           column, *row[0]));
          }
        },
        findings);
  }
}

}  // namespace

std::vector<std::string> check_invariants(const std::filesystem::path& db_file,
                                          InvariantScope scope) {
  std::vector<std::string> findings;
  if (!std::filesystem::exists(db_file)) return {"no database at " + db_file.string()};
  Reader db(db_file);
  if (db.error()) return {"cannot open " + db_file.string() + ": " + *db.error()};
  check_integrity(db, findings);
  check_events(db, scope, findings);
  check_focus_sessions(db, findings);
  if (scope.program_written) {
    check_points(db, findings);
    check_dates(db, findings);
  }
  return findings;
}

}  // namespace dw::faults
