#include "reports/hourly_breakdown.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "core/local_zone.h"
#include "core/saturating.h"
#include "storage/app_usage_totals.h"
#include "storage/event_window.h"
#include "storage/statement.h"

namespace dw {

namespace {

struct LocalTime {
  int year, month, day, hour;
  auto operator<=>(const LocalTime&) const = default;
};

std::optional<LocalTime> local_time_at(int64_t seconds, bool* on_the_hour) {
  const time_t tt = static_cast<time_t>(seconds);
  struct tm tm {};
  if (localtime_r(&tt, &tm) == nullptr) return std::nullopt;
  if (on_the_hour) *on_the_hour = tm.tm_min == 0 && tm.tm_sec == 0;
  return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour};
}

// The earliest instant that reads as exactly `want`:00:00, or the first one after it when the
// local time does not exist.
DateTime local_hour_start(const LocalTime& want, int64_t near) {
  std::optional<int64_t> found;
  for (int isdst : {0, 1}) {
    struct tm tm {};
    tm.tm_year = want.year - 1900;
    tm.tm_mon = want.month - 1;
    tm.tm_mday = want.day;
    tm.tm_hour = want.hour;
    tm.tm_isdst = isdst;
    const time_t t = local_mktime(tm);
    bool on_the_hour = false;
    auto got = local_time_at(static_cast<int64_t>(t), &on_the_hour);
    if (got && *got == want && on_the_hour && (!found || t < *found)) found = t;
  }
  if (found) return DateTime::from_unix(*found);
  // Skipped by a clock change: around a gap local time only moves forward, so bisect for the
  // first second at or past the wanted hour.
  int64_t lo = near - 27 * 3600;
  int64_t hi = near + 27 * 3600;
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    auto got = local_time_at(mid, nullptr);
    if (got && *got >= want) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return DateTime::from_unix(hi);
}

}  // namespace

std::array<DateTime, 25> local_hour_bounds(const Day& day) {
  std::array<DateTime, 25> bounds;
  auto [start, end] = local_day_bounds(day);
  bounds[0] = start;
  bounds[24] = end;
  const LocalTime base{static_cast<int>(day.year()), static_cast<int>(unsigned(day.month())),
                       static_cast<int>(unsigned(day.day())), 0};
  for (int h = 1; h < 24; ++h) {
    LocalTime want = base;
    want.hour = h;
    // Usually the hour begins an hour after the one before; mktime is the slow way round.
    const int64_t guess = bounds[h - 1].seconds + 3600;
    bool on_the_hour = false;
    auto got = local_time_at(guess, &on_the_hour);
    const DateTime found = got && *got == want && on_the_hour
                               ? DateTime::from_unix(guess)
                               : local_hour_start(want, start.seconds + h * 3600);
    bounds[h] = std::clamp(found, bounds[h - 1], end);
  }
  return bounds;
}

Result<std::vector<HourlyBreakdown>> hourly_breakdown(Database::Conn& conn, const Day& day) {
  const std::array<DateTime, 25> b = local_hour_bounds(day);
  const DateTime& day_start = b[0];
  const DateTime& day_end = b[24];
  struct Span {
    std::string start, end;
    std::optional<int64_t> idle;
  };
  // Every event that overlaps the day: it starts no earlier than the longest event lasts before
  // the day. The tracker ends its events at midnight, so that is a day unless a restored backup
  // brought longer ones; a totals that cannot be read leaves it at a day.
  const int64_t reach = std::max<int64_t>(86400, longest_event_seconds(conn).value_or(0));
  const EventWindow window = day_window(day);
  DW_TRY(auto rows, query_skip(
                        conn,
                        "SELECT ts_start, ts_end, idle FROM activity_events "
                        "WHERE ts_start >= ?1 AND ts_start < ?3 "
                        "AND (ts_start >= ?2 OR unixepoch(ts_end) > ?4)",
                        [](const Row& row) -> Result<Span> {
                          Span s;
                          DW_TRY(s.start, row.text(0));
                          DW_TRY(s.end, row.text(1));
                          DW_TRY(s.idle, row.opt_i64(2));
                          return s;
                        },
                        bound_text(day_start.plus_seconds(-reach)), window.start, window.end,
                        day_start.seconds));
  std::array<int64_t, 24> active{};
  std::array<int64_t, 24> idle{};
  for (const Span& span : rows) {
    const DateTime s = std::max(parse_stored_or(span.start, day_start), day_start);
    const DateTime e = std::min(parse_stored_or(span.end, day_start), day_end);
    if (!(e > s)) continue;
    auto& into = span.idle == 1 ? idle : active;
    for (int h = 0; h < 24; ++h) {
      if (!(s < b[h + 1] && b[h] < e)) continue;
      const int64_t length = std::min(e, b[h + 1]).seconds - std::max(s, b[h]).seconds;
      if (length > 0) into[h] = saturating_add(into[h], length);
    }
  }
  return build_hourly_breakdown(active, idle, 0, 24);
}

}  // namespace dw
