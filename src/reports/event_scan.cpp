#include "reports/event_scan.h"

#include <sqlite3.h>

#include <algorithm>

#include "storage/event_window.h"
#include "storage/statement.h"

namespace dw {

namespace {

std::optional<int64_t> column_i64(sqlite3_stmt* st, int i) {
  if (sqlite3_column_type(st, i) != SQLITE_INTEGER) return std::nullopt;
  return sqlite3_column_int64(st, i);
}

std::optional<std::string_view> column_text(sqlite3_stmt* st, int i) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
  if (text == nullptr) return std::nullopt;
  return std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(st, i)));
}

bool digits(std::string_view text, size_t at, size_t n, int& value) {
  value = 0;
  for (size_t i = at; i < at + n; ++i) {
    const unsigned d = static_cast<unsigned char>(text[i]) - '0';
    if (d > 9) return false;
    value = value * 10 + static_cast<int>(d);
  }
  return true;
}

// Unix seconds of a stored time text, as the database's unixepoch() reads it: the stored form
// ("2025-03-01T08:15:30[.fraction]+00:00") is read here, anything else is asked of the database.
class UnixSeconds {
 public:
  explicit UnixSeconds(Database::Conn& conn) : conn_(conn) {}

  Result<std::optional<int64_t>> of(std::string_view text) {
    if (auto seconds = stored_form(text)) return seconds;
    if (!fallback_) {
      DW_TRY(Statement st, Statement::prepare(conn_, "SELECT unixepoch(?1)"));
      fallback_.emplace(std::move(st));
    }
    DW_CHECK(fallback_->bind(text));
    DW_TRY(const bool row, fallback_->step());
    std::optional<int64_t> seconds = row ? column_i64(fallback_->raw(), 0) : std::nullopt;
    sqlite3_reset(fallback_->raw());
    return seconds;
  }

 private:
  static std::optional<int64_t> stored_form(std::string_view t) {
    if (t.size() < 25 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' ||
        t[16] != ':') {
      return std::nullopt;
    }
    int year, month, day, hour, minute, second;
    if (!digits(t, 0, 4, year) || !digits(t, 5, 2, month) || !digits(t, 8, 2, day) ||
        !digits(t, 11, 2, hour) || !digits(t, 14, 2, minute) || !digits(t, 17, 2, second)) {
      return std::nullopt;
    }
    size_t at = 19;
    if (t[at] == '.') {
      const size_t first_digit = ++at;
      int ignored;
      while (at < t.size() && digits(t, at, 1, ignored)) ++at;
      if (at == first_digit) return std::nullopt;
    }
    // Before 1970 the database rounds fractions the other way; such texts are asked of it.
    if (t.substr(at) != "+00:00" || year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 ||
        hour > 23 || minute > 59 || second > 59) {
      return std::nullopt;
    }
    // A day past the month's end runs on into the next month, as the database counts it.
    const auto date = std::chrono::year(year) / std::chrono::month(static_cast<unsigned>(month)) /
                      std::chrono::day(1);
    const int64_t days = std::chrono::sys_days(date).time_since_epoch().count() + day - 1;
    return days * 86400 + hour * 3600 + minute * 60 + second;
  }

  Database::Conn& conn_;
  std::optional<Statement> fallback_;
};

// Finds the local day of a start text among the days of the range, the way the window's text
// comparison orders it; rows come in start order, so the day at hand usually answers.
class DayOfStart {
 public:
  DayOfStart(const Day& first, const Day& last) : first_(first), last_(last) { move_to(first); }

  Day day_of(std::string_view start) {
    if (window_.start <= start && start < window_.end) return day_;
    Day guess = day_;
    if (auto t = parse_rfc3339(start); t.ok()) guess = local_day_of(*t);
    guess = std::clamp(std::chrono::sys_days(guess), std::chrono::sys_days(first_),
                       std::chrono::sys_days(last_));
    move_to(guess);
    while (start < window_.start && day_ != first_) move_to(add_days(day_, -1));
    while (start >= window_.end && day_ != last_) move_to(add_days(day_, 1));
    return day_;
  }

 private:
  void move_to(const Day& day) {
    day_ = day;
    window_ = day_window(day);
  }

  Day first_, last_, day_;
  EventWindow window_;
};

}  // namespace

Result<void> scan_events(Database::Conn& conn, const Day& first, const Day& last,
                         const EventFilter& filter, const EventVisitor& visit) {
  if (std::chrono::sys_days(first) > std::chrono::sys_days(last)) return {};
  // Without the page columns the index on (ts_start, ts_end, app_id, idle) answers alone.
  std::string sql =
      "SELECT app_id, CASE WHEN idle = 0 THEN 0 WHEN idle = 1 THEN 1 ELSE 2 END, ts_start, "
      "ts_end";
  if (filter.web_only) sql += ", url_domain, page_title";
  sql += " FROM activity_events WHERE ts_start >= ?1 AND ts_start < ?2";
  // The unary + keeps the planner on the ts_start range, which bounds the rows read by the days.
  if (filter.web_only) sql += " AND idle = 0 AND +url_domain IS NOT NULL";
  if (filter.app_id) sql += " AND +app_id = ?3 AND idle = 0";
  sql += " ORDER BY ts_start";
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  const EventWindow window = days_window(first, last);
  if (filter.app_id) {
    DW_CHECK(st.bind(window.start, window.end, *filter.app_id));
  } else {
    DW_CHECK(st.bind(window.start, window.end));
  }
  DayOfStart days(first, last);
  UnixSeconds unix_seconds(conn);
  ScannedEvent event;
  for (;;) {
    DW_TRY(bool more, st.step());
    if (!more) return {};
    sqlite3_stmt* raw = st.raw();
    auto app_id = column_text(raw, 0);
    auto start_text = column_text(raw, 2);
    auto end_text = column_text(raw, 3);
    if (!app_id || !start_text) continue;
    event.app_id = *app_id;
    event.idle = sqlite3_column_int64(raw, 1);
    DW_TRY(event.start, unix_seconds.of(*start_text));
    std::optional<int64_t> end;
    if (end_text) {
      DW_TRY(end, unix_seconds.of(*end_text));
    }
    event.timed = event.start && end;
    event.seconds = event.timed ? *end - *event.start : 0;
    event.day = days.day_of(*start_text);
    if (filter.web_only) {
      event.domain = column_text(raw, 4);
      event.page_title = column_text(raw, 5);
    }
    visit(event);
  }
}

}  // namespace dw
