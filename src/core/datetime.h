#pragma once
// Instants in UTC with nanoseconds, their stored ("+00:00") and JSON ("Z") texts, and local days.
// Local time goes through libc (localtime_r/mktime), as SQLite's 'localtime' does, so both agree.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

class Clock;

struct DateTime {
  int64_t seconds = 0;  // since 1970-01-01T00:00:00Z
  uint32_t nanos = 0;   // 0..999'999'999

  static DateTime from_unix(int64_t seconds, uint32_t nanos = 0) { return {seconds, nanos}; }
  static DateTime from_sys(std::chrono::system_clock::time_point tp);
  std::chrono::sys_time<std::chrono::nanoseconds> to_sys() const;

  // Saturating arithmetic on whole seconds.
  DateTime plus_seconds(int64_t s) const;
  // Whole seconds from `earlier` to this, rounded toward zero.
  int64_t seconds_since(const DateTime& earlier) const;

  friend auto operator<=>(const DateTime&, const DateTime&) = default;
  friend bool operator==(const DateTime&, const DateTime&) = default;
};

// 2025-03-01T08:15:30.123+00:00 — the fraction has 3, 6 or 9 digits, only when not zero.
std::string to_stored_text(const DateTime& t);
// 2025-03-01T08:15:30.123Z
std::string to_json_text(const DateTime& t);

// RFC 3339: YYYY-MM-DD, then T, t or a space, hh:mm:ss[.fraction], then Z, z or ±hh:mm.
// Errors: "input contains invalid characters", "premature end of input", "trailing input",
// "input is out of range" (and the parser's other reasons, where they apply).
Result<DateTime> parse_rfc3339(std::string_view text);
// Stored required column: unparsable → the clock's now.
DateTime parse_stored_or(std::string_view text, const DateTime& fallback);
// Stored optional column: unparsable → absent.
std::optional<DateTime> parse_stored_optional(std::string_view text);

// Local calendar days.
using Day = std::chrono::year_month_day;

std::string format_day(const Day& day);  // "%Y-%m-%d"
// Strictly YYYY-MM-DD (digits only) naming a real calendar date; anything else → nullopt.
std::optional<Day> parse_day(std::string_view text);
Day local_day_of(const DateTime& t);
// The first instant of the local day; when local midnight does not exist (a clock change at
// midnight) the first instant after the gap.
DateTime local_day_start(const Day& day);
// [start of day, start of next day)
std::pair<DateTime, DateTime> local_day_bounds(const Day& day);
Day today(const Clock& clock);
Day add_days(const Day& day, int days);
// Local broken-down time of an instant, formatted with strftime.
std::string format_local(const DateTime& t, const char* strftime_format);

}  // namespace dw
