#include "reports/event_scan.h"

#include <sqlite3.h>

#include <algorithm>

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

// Finds the local day of a start text among the days of the range, the way the window's text
// comparison orders it; rows come in start order, so the day at hand usually answers.
class DayOfStart {
 public:
  DayOfStart(const Day& first, const Day& last) : first_(first), last_(last) { move_to(first); }

  Day day_of(std::string_view start) {
    if (from_ <= start && start < to_) return day_;
    Day guess = day_;
    if (auto t = parse_rfc3339(start); t.ok()) guess = local_day_of(*t);
    guess = std::clamp(std::chrono::sys_days(guess), std::chrono::sys_days(first_),
                       std::chrono::sys_days(last_));
    move_to(guess);
    while (start < from_ && day_ != first_) move_to(add_days(day_, -1));
    while (start >= to_ && day_ != last_) move_to(add_days(day_, 1));
    return day_;
  }

 private:
  void move_to(const Day& day) {
    day_ = day;
    from_ = bound_text(local_day_start(day));
    to_ = bound_text(local_day_start(add_days(day, 1)));
  }

  Day first_, last_, day_;
  std::string from_, to_;
};

}  // namespace

std::string bound_text(const DateTime& t) {
  std::string text = to_stored_text(t);
  if (!text.empty() && text.front() == '+') return "9999-12-31T24";
  return text;
}

Result<void> scan_events(Database::Conn& conn, const Day& first, const Day& last,
                         const EventFilter& filter, const EventVisitor& visit) {
  if (std::chrono::sys_days(first) > std::chrono::sys_days(last)) return {};
  std::string sql =
      "SELECT app_id, CASE WHEN idle = 0 THEN 0 WHEN idle = 1 THEN 1 ELSE 2 END, "
      "unixepoch(ts_start), unixepoch(ts_end), ts_start, url_domain, "
      "page_title FROM activity_events WHERE ts_start >= ?1 AND ts_start < ?2";
  // The unary + keeps the planner on the ts_start range, which bounds the rows read by the days.
  if (filter.web_only) sql += " AND idle = 0 AND +url_domain IS NOT NULL";
  if (filter.app_id) sql += " AND +app_id = ?3 AND idle = 0";
  sql += " ORDER BY ts_start";
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  const std::string from = bound_text(local_day_start(first));
  const std::string to = bound_text(local_day_start(add_days(last, 1)));
  if (filter.app_id) {
    DW_CHECK(st.bind(from, to, *filter.app_id));
  } else {
    DW_CHECK(st.bind(from, to));
  }
  DayOfStart days(first, last);
  ScannedEvent event;
  for (;;) {
    DW_TRY(bool more, st.step());
    if (!more) return {};
    sqlite3_stmt* raw = st.raw();
    auto app_id = column_text(raw, 0);
    auto start_text = column_text(raw, 4);
    if (!app_id || !start_text) continue;
    event.app_id = *app_id;
    event.idle = sqlite3_column_int64(raw, 1);
    event.start = column_i64(raw, 2);
    const auto end = column_i64(raw, 3);
    event.seconds = event.start && end ? *end - *event.start : 0;
    event.day = days.day_of(*start_text);
    event.domain = column_text(raw, 5);
    event.page_title = column_text(raw, 6);
    visit(event);
  }
}

}  // namespace dw
