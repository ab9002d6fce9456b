#pragma once
// What the activity events add up to for the per-connection totals (activity_totals.h,
// app_usage_totals.h): one reading of each event row, shared by the scan that builds the totals
// (on the program's connection or on readers of the file beside it) and the catch-up of the rows
// written while a build ran. A row is read the way the totals' triggers read it in SQL.

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/local_offsets.h"
#include "core/result.h"
#include "core/string_hash.h"
#include "storage/sqlite_time.h"

namespace dw {

// One row as the totals read it; its texts last until the next row is read.
struct EventRow {
  std::string_view app_id;
  // unixepoch(ts_end) - unixepoch(ts_start); 0 when either does not parse.
  int64_t seconds = 0;
  std::optional<std::string_view> end;  // ts_end as text
  bool active = false;                  // idle = 0
  // date(datetime(ts_start, 'localtime')), and whether its hour is 22 or later.
  std::optional<std::string_view> day;
  bool night = false;
};

struct AppEventTotals {
  int64_t events = 0;
  int64_t total_sec = 0;  // every event's seconds, saturating
  std::optional<std::string> last_end;
  bool last_end_stale = false;  // last_end only bounds the ends from above
  int64_t active_events = 0;
  int64_t active_sec = 0;   // of the non-idle events
  int64_t night_sec = 0;    // of those that start at 22:00 local time or later
  int64_t longest_sec = 0;  // at least the seconds of its longest event
};

struct EventTotalsScan {
  using Days = std::map<std::string, int64_t, std::less<>>;
  std::unordered_map<std::string, AppEventTotals, StringHash, std::equal_to<>> apps;
  Days days;  // non-idle events by local day of start

  EventTotalsScan() = default;
  EventTotalsScan(EventTotalsScan&& other) noexcept
      : apps(std::move(other.apps)), days(std::move(other.days)) {}
  EventTotalsScan& operator=(EventTotalsScan&& other) noexcept {
    apps = std::move(other.apps);
    days = std::move(other.days);
    last_day_ = days.end();
    return *this;
  }

  void add(const EventRow& row);
  // As the delete triggers take a row out: the greatest end may go with it.
  void remove(const EventRow& row);
  void merge(EventTotalsScan&& other);

 private:
  AppEventTotals& app(std::string_view id);
  int64_t& day(std::string_view text);
  Days::iterator last_day_ = days.end();  // rows come by start: most share the last one's day
};

// Reads rows with the columns of kEventRowColumns. Times in the forms the program writes, within
// the years libc reads plainly, are read here (sqlite_time.h, local_offsets.h); any other row is
// read by SQLite on the row's connection.
class EventRowReader {
 public:
  EventRowReader() = default;
  ~EventRowReader();
  EventRowReader(const EventRowReader&) = delete;
  EventRowReader& operator=(const EventRowReader&) = delete;

  Result<EventRow> read(sqlite3_stmt* st);

 private:
  Result<void> read_by_sqlite(sqlite3_stmt* st, EventRow& row);

  PlainTimes starts_, ends_;
  LocalOffsets offsets_;
  int64_t cached_day_ = std::numeric_limits<int64_t>::min();
  std::string cached_day_text_;
  sqlite3_stmt* by_sqlite_ = nullptr;  // on the connection of the rows read
  std::string sqlite_day_;
};

// "SELECT app_id, ts_start, ts_end, idle = 0 FROM activity_events"
extern const char* const kEventRowColumns;

// Adds the events whose ts_start text lies in [from, to) (an absent bound is open) to `out`,
// reading on `db`. Stops early, with an error, when `stop` becomes true.
Result<void> scan_events_into(sqlite3* db, const std::optional<std::string>& from,
                              const std::optional<std::string>& to, EventTotalsScan& out,
                              const std::atomic<bool>* stop = nullptr);

// Hands the row with this rowid on `db`, when there is one, to `take`.
Result<void> visit_event_row(sqlite3* db, int64_t rowid, EventRowReader& reader,
                             const std::function<void(const EventRow&)>& take);

}  // namespace dw
