// The local day and night of an event's start and its length as the totals read them, against
// SQLite's own 'localtime' and unixepoch() readings of the same texts, in zones on both sides of
// UTC, with half- and quarter-hour offsets and daylight saving, around their changes and outside
// the years libc reads plainly.

#include "storage/event_totals_scan.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "support/test_time.h"

namespace dw {
namespace {

struct Db {
  Db() {
    sqlite3_open(":memory:", &db);
    sqlite3_exec(db,
                 "CREATE TABLE activity_events (id INTEGER PRIMARY KEY, ts_start TEXT, "
                 "ts_end TEXT, app_id TEXT, idle INTEGER)",
                 nullptr, nullptr, nullptr);
  }
  ~Db() { sqlite3_close(db); }
  void add(const std::string& start, const std::string& end) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO activity_events (ts_start, ts_end, app_id, idle) "
                       "VALUES (?1, ?2, 'a', 0)",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, start.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, end.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }
  sqlite3* db = nullptr;
};

// Every instant from 1960 to 2045 at which the zone in force changes its offset.
std::vector<int64_t> zone_changes() {
  std::vector<int64_t> out;
  auto offset = [](int64_t t) {
    const time_t tt = static_cast<time_t>(t);
    struct tm tm {};
    localtime_r(&tt, &tm);
    return tm.tm_gmtoff;
  };
  for (int64_t t = -315619200; t < 2366841600; t += 86400) {
    if (offset(t) == offset(t + 86400)) continue;
    int64_t lo = t, hi = t + 86400;  // offset(lo) differs from offset(hi)
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      (offset(mid) == offset(lo) ? lo : hi) = mid;
    }
    out.push_back(hi);
  }
  return out;
}

// Starts at the edges of the years read plainly, at every hour and half hour of many days, and
// at random.
std::vector<std::string> starts() {
  std::vector<std::string> out = {
      "1969-12-31T23:59:59.5+00:00",
      "1970-01-01T00:00:00+00:00",
      "1970-07-01T12:00:00+00:00",
      "1970-12-31T23:59:59.6+00:00",
      "1971-01-01T00:00:00+00:00",
      "2037-12-31T23:59:59.5Z",
      "2038-01-01T00:00:00+00:00",
      "2038-07-01T03:00:00+00:00",
      "2100-07-01T12:00:00+00:00",
      "1900-06-30T23:30:00+00:00",
      "0005-03-01T00:00:00+00:00",
      "-0001-12-31T03:30:00+00:00",
      "-0001-01-01T12:00:00Z",
      "9999-12-31T23:59:59+00:00",
      "2024-03-10 07:00",
      "2024-03-10",
      "2024-10-06T01:59:59.999-05:00",
      "not a time",
      "",
      "2460000.5",
  };
  for (int year : {1970, 1975, 1996, 2011, 2024, 2038}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {1, 7, 14, 25, 31}) {
        for (int half_hours = 0; half_hours < 48; ++half_hours) {
          char text[64];
          std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%s+00:00", year, month, day,
                        half_hours / 2, half_hours % 2 * 30 + (half_hours % 3 == 0 ? 14 : 0),
                        half_hours % 4 == 1   ? "59.5"
                        : half_hours % 4 == 2 ? "00.499"
                                              : "00");
          out.push_back(text);
        }
      }
    }
  }
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<int64_t> seconds(-100'000'000, 2'200'000'000);
  for (int i = 0; i < 3000; ++i) {
    out.push_back(to_stored_text(DateTime::from_unix(seconds(rng), (i % 3) * 500'000'000)));
  }
  return out;
}

TEST(EventRowReader, ReadsEveryStartsLocalDayAndHourAsSqliteDoes) {
  const std::vector<std::string> texts = starts();
  auto starts_in_zone = [] {
    std::vector<std::string> out;
    for (int64_t change : zone_changes()) {
      for (int64_t seconds : {change - 2, change - 1, change, change + 1}) {
        for (uint32_t nanos : {0u, 499'000'000u, 500'000'000u, 999'000'000u}) {
          out.push_back(to_stored_text(DateTime::from_unix(seconds, nanos)));
        }
      }
    }
    return out;
  };
  for (const char* zone :
       {"UTC", "America/New_York", "Asia/Kathmandu", "America/St_Johns", "Australia/Lord_Howe",
        "Europe/Dublin", "Pacific/Apia", "Asia/Tehran", "America/Sao_Paulo", "Pacific/Chatham"}) {
    SCOPED_TRACE(zone);
    testing::ScopedZone in_zone(zone);
    Db db;
    // Each start ends at another text of the list, so both times take both readings.
    for (size_t i = 0; i < texts.size(); ++i) db.add(texts[i], texts[(i * 7 + 3) % texts.size()]);
    for (const std::string& text : starts_in_zone()) db.add(text, text);
    // SQLite's reading of each start beside the columns the totals read, in one statement.
    std::string sql = kEventRowColumns;
    sql.insert(sql.find(" FROM activity_events"),
               ", date(datetime(ts_start, 'localtime')), "
               "ifnull(CAST(strftime('%H', datetime(ts_start, 'localtime')) AS INTEGER) >= 22, 0), "
               "ts_start, ifnull(unixepoch(ts_end) - unixepoch(ts_start), 0)");
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db.db, sql.c_str(), -1, &st, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db.db);
    EventRowReader reader;
    int mismatches = 0;
    while (sqlite3_step(st) == SQLITE_ROW && mismatches < 5) {
      const auto* day = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
      const bool night = sqlite3_column_int64(st, 5) != 0;
      const auto* start = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
      const int64_t seconds = sqlite3_column_int64(st, 7);
      const std::string expected_day = day ? day : "(none)";
      const EventRow row = reader.read(st).value();
      const std::string read_day(row.day.value_or("(none)"));
      if (read_day != expected_day || row.night != night || row.seconds != seconds) {
        ++mismatches;
        ADD_FAILURE() << start << ": read " << read_day << " night=" << row.night
                      << " seconds=" << row.seconds << ", SQLite " << expected_day
                      << " night=" << night << " seconds=" << seconds;
      }
    }
    sqlite3_finalize(st);
  }
}

}  // namespace
}  // namespace dw
