#include "storage/event_totals_scan.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "core/datetime.h"
#include "core/saturating.h"
#include "storage/sqlite_time.h"

namespace dw {

namespace {

// Starts from 1971-01-01T00:00:00Z to 2037-12-31T23:59:59Z. Within them SQLite's 'localtime'
// adds libc's offset at the start's whole second; outside them it reads the zone otherwise, so
// those rows take SQLite's own reading.
constexpr int64_t kFirstPlainStart = 31536000;
constexpr int64_t kLastPlainStart = 2145916799;

std::string_view column_text(sqlite3_stmt* st, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  if (text == nullptr) return {};
  return {text, static_cast<size_t>(sqlite3_column_bytes(st, col))};
}

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

void add_end(AppEventTotals& app, std::optional<std::string_view> end) {
  // As the insert trigger: an end at or past the greatest is the greatest, stale or not.
  if (!end) return;
  if (!app.last_end || *end >= *app.last_end) {
    if (app.last_end) {
      app.last_end->assign(*end);  // in the room it has: most rows move it on
    } else {
      app.last_end.emplace(*end);
    }
    app.last_end_stale = false;
  }
}

Error failed(sqlite3* db) { return Error{sqlite3_errmsg(db)}; }

// SQLite's own reading of a row's times: ?1 ts_start, ?2 ts_end.
constexpr const char* kReadBySqlite =
    "SELECT unixepoch(?2) - unixepoch(?1), date(datetime(?1, 'localtime')), "
    "CAST(strftime('%H', datetime(?1, 'localtime')) AS INTEGER) >= 22";

}  // namespace

const char* const kEventRowColumns =
    "SELECT app_id, ts_start, ts_end, idle = 0 FROM activity_events";

AppEventTotals& EventTotalsScan::app(std::string_view id) {
  auto it = apps.find(id);
  if (it == apps.end()) it = apps.emplace(std::string(id), AppEventTotals{}).first;
  return it->second;
}

int64_t& EventTotalsScan::day(std::string_view text) {
  if (last_day_ == days.end() || last_day_->first != text) {
    last_day_ = days.find(text);
    if (last_day_ == days.end()) last_day_ = days.emplace(std::string(text), 0).first;
  }
  return last_day_->second;
}

void EventTotalsScan::add(const EventRow& row) {
  AppEventTotals& a = app(row.app_id);
  ++a.events;
  a.total_sec = saturating_add(a.total_sec, row.seconds);
  a.longest_sec = std::max(a.longest_sec, row.seconds);
  add_end(a, row.end);
  if (!row.active) return;
  ++a.active_events;
  a.active_sec = saturating_add(a.active_sec, row.seconds);
  if (row.night) a.night_sec = saturating_add(a.night_sec, row.seconds);
  if (row.day) ++day(*row.day);
}

void EventTotalsScan::remove(const EventRow& row) {
  AppEventTotals& a = app(row.app_id);
  --a.events;
  a.total_sec = saturating_add(a.total_sec, -row.seconds);
  if (row.end && a.last_end && *row.end >= *a.last_end) a.last_end_stale = true;
  if (!row.active) return;
  --a.active_events;
  a.active_sec = saturating_add(a.active_sec, -row.seconds);
  if (row.night) a.night_sec = saturating_add(a.night_sec, -row.seconds);
  if (row.day) --day(*row.day);
}

void EventTotalsScan::merge(EventTotalsScan&& other) {
  for (auto& [id, part] : other.apps) {
    AppEventTotals& a = app(id);
    a.events += part.events;
    a.total_sec = saturating_add(a.total_sec, part.total_sec);
    a.longest_sec = std::max(a.longest_sec, part.longest_sec);
    add_end(a, part.last_end);
    a.active_events += part.active_events;
    a.active_sec = saturating_add(a.active_sec, part.active_sec);
    a.night_sec = saturating_add(a.night_sec, part.night_sec);
  }
  for (const auto& [text, events] : other.days) day(text) += events;
}

EventRowReader::~EventRowReader() { sqlite3_finalize(by_sqlite_); }

Result<EventRow> EventRowReader::read(sqlite3_stmt* st) {
  EventRow row;
  row.app_id = column_text(st, 0);
  if (sqlite3_column_type(st, 2) != SQLITE_NULL) row.end = column_text(st, 2);
  row.active = sqlite3_column_int64(st, 3) != 0;
  const auto plain = [&st](PlainTimes& times, int col) -> std::optional<int64_t> {
    if (sqlite3_column_type(st, col) != SQLITE_TEXT) return std::nullopt;
    return times.unixepoch(column_text(st, col));
  };
  const auto start = plain(starts_, 1);
  const auto end = plain(ends_, 2);
  if (!start || !end || *start < kFirstPlainStart || *start > kLastPlainStart) {
    DW_CHECK(read_by_sqlite(st, row));
    return row;
  }
  row.seconds = *end - *start;
  // The fraction of a second moves no local date or hour: the offset is whole seconds, taken at
  // the whole second of the start.
  const auto offset = offsets_.at(*start);
  if (!offset) return row;  // SQLite's reading fails on the same instant
  const int64_t local = *start + *offset;
  const int64_t day = floor_div(local, 86400);
  row.night = local - day * 86400 >= 22 * 3600;
  if (day != cached_day_) {
    cached_day_ = day;
    cached_day_text_ = format_day(Day(std::chrono::sys_days(std::chrono::days(day))));
  }
  row.day = cached_day_text_;
  return row;
}

Result<void> EventRowReader::read_by_sqlite(sqlite3_stmt* st, EventRow& row) {
  sqlite3* db = sqlite3_db_handle(st);
  if (by_sqlite_ == nullptr &&
      sqlite3_prepare_v2(db, kReadBySqlite, -1, &by_sqlite_, nullptr) != SQLITE_OK) {
    return failed(db);
  }
  sqlite3_reset(by_sqlite_);
  sqlite3_bind_value(by_sqlite_, 1, sqlite3_column_value(st, 1));
  sqlite3_bind_value(by_sqlite_, 2, sqlite3_column_value(st, 2));
  if (sqlite3_step(by_sqlite_) != SQLITE_ROW) return failed(db);
  row.seconds = sqlite3_column_int64(by_sqlite_, 0);  // NULL reads 0
  if (sqlite3_column_type(by_sqlite_, 1) != SQLITE_NULL) {
    sqlite_day_ = column_text(by_sqlite_, 1);
    row.day = sqlite_day_;
  }
  row.night = sqlite3_column_int64(by_sqlite_, 2) != 0;
  sqlite3_reset(by_sqlite_);  // holds no read of the connection open
  return {};
}

Result<void> scan_events_into(sqlite3* db, const std::optional<std::string>& from,
                              const std::optional<std::string>& to, EventTotalsScan& out,
                              const std::atomic<bool>* stop) {
  std::string sql = kEventRowColumns;
  if (from) sql += " WHERE ts_start >= ?1";
  if (to) sql += from ? " AND ts_start < ?2" : " WHERE ts_start < ?2";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return failed(db);
  if (from) sqlite3_bind_text(st, 1, from->data(), static_cast<int>(from->size()), SQLITE_STATIC);
  if (to) sqlite3_bind_text(st, 2, to->data(), static_cast<int>(to->size()), SQLITE_STATIC);
  EventRowReader reader;
  Result<void> done;
  for (uint64_t n = 1;; ++n) {
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) break;
    // A step error fails the scan: a part of the events must not pass for all of them.
    if (rc != SQLITE_ROW) {
      done = failed(db);
      break;
    }
    auto row = reader.read(st);
    if (!row.ok()) {
      done = std::move(row).take_error();
      break;
    }
    out.add(*row);
    if (stop && n % 65536 == 0 && stop->load()) {
      done = Error{"stopped"};
      break;
    }
  }
  sqlite3_finalize(st);
  return done;
}

Result<void> visit_event_row(sqlite3* db, int64_t rowid, EventRowReader& reader,
                             const std::function<void(const EventRow&)>& take) {
  const std::string sql = std::string(kEventRowColumns) + " WHERE rowid = ?1";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return failed(db);
  sqlite3_bind_int64(st, 1, rowid);
  Result<void> done;
  const int rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) {
    auto row = reader.read(st);
    if (row.ok()) {
      take(*row);
    } else {
      done = std::move(row).take_error();
    }
  } else if (rc != SQLITE_DONE) {
    done = failed(db);
  }
  sqlite3_finalize(st);
  return done;
}

}  // namespace dw
