#include "tracking/local_midnight.h"

#include <time.h>

#include <array>

namespace dw {

std::optional<DateTime> resolve_local_midnight(const Day& day) {
  // The day's 00:00 read as if it were UTC; every zone offset in force around it gives one
  // candidate instant, kept when the local clock really shows that day at 00:00:00 then.
  const auto naive = std::chrono::sys_days(day).time_since_epoch();
  const int64_t naive_secs = std::chrono::duration_cast<std::chrono::seconds>(naive).count();
  constexpr std::array<int64_t, 5> kProbes = {-36 * 3600, -12 * 3600, 0, 12 * 3600, 36 * 3600};
  std::optional<int64_t> earliest;
  for (int64_t probe : kProbes) {
    time_t at = static_cast<time_t>(naive_secs + probe);
    struct tm local {};
    if (!localtime_r(&at, &local)) continue;
    const time_t candidate = static_cast<time_t>(naive_secs - local.tm_gmtoff);
    struct tm check {};
    if (!localtime_r(&candidate, &check)) continue;
    const bool is_midnight =
        check.tm_hour == 0 && check.tm_min == 0 && check.tm_sec == 0 &&
        check.tm_year + 1900 == static_cast<int>(day.year()) &&
        check.tm_mon + 1 == static_cast<int>(static_cast<unsigned>(day.month())) &&
        check.tm_mday == static_cast<int>(static_cast<unsigned>(day.day()));
    if (is_midnight && (!earliest || candidate < *earliest)) earliest = candidate;
  }
  if (!earliest) return std::nullopt;
  return DateTime::from_unix(*earliest);
}

}  // namespace dw
