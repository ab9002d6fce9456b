#include "storage/sqlite_time.h"

#include <cstring>

namespace dw {

namespace {

bool digits(std::string_view s, size_t at, size_t n, int& out) {
  if (at + n > s.size()) return false;
  out = 0;
  for (size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

// SQLite's Julian day of a date at midnight, in milliseconds (its computeJD); -1 when the text
// is not a date in SQLite's ranges.
int64_t date_ms(std::string_view s) {
  int year, month, day;
  if (!digits(s, 0, 4, year) || s[4] != '-' || !digits(s, 5, 2, month) || s[7] != '-' ||
      !digits(s, 8, 2, day) || month < 1 || month > 12 || day < 1 || day > 31) {
    return -1;
  }
  int y = year, m = month;
  if (m <= 2) {
    --y;
    m += 12;
  }
  const int a = y / 100;
  const int b = 2 - a + a / 4;
  const int x1 = 36525 * (y + 4716) / 100;
  const int x2 = 306001 * (m + 1) / 10000;
  return static_cast<int64_t>((x1 + x2 + day + b - 1524.5) * 86400000);
}

}  // namespace

std::optional<int64_t> PlainTimes::unixepoch(std::string_view s) {
  if (s.size() < 19) return std::nullopt;
  if (date_ms_ < 0 || std::memcmp(s.data(), date_, sizeof date_) != 0) {
    date_ms_ = date_ms(s);
    if (date_ms_ < 0) return std::nullopt;
    std::memcpy(date_, s.data(), sizeof date_);
  }
  int hour, minute, second;
  if ((s[10] != 'T' && s[10] != ' ') || !digits(s, 11, 2, hour) || s[13] != ':' ||
      !digits(s, 14, 2, minute) || s[16] != ':' || !digits(s, 17, 2, second) || hour > 24 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  size_t at = 19;
  // The fraction as SQLite adds it up: in a double, digit by digit, then scaled.
  double fraction = 0.0;
  if (at < s.size() && s[at] == '.') {
    double scale = 1.0;
    size_t n = 0;
    for (++at; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at, ++n) {
      fraction = fraction * 10.0 + (s[at] - '0');
      scale *= 10.0;
    }
    if (n == 0 || n > 9) return std::nullopt;
    fraction /= scale;
  }
  int zone_minutes = 0;
  if (at + 1 == s.size() && (s[at] == 'Z' || s[at] == 'z')) {
    ++at;
  } else if (at + 6 == s.size() && (s[at] == '+' || s[at] == '-')) {
    int zone_hour, zone_minute;
    if (!digits(s, at + 1, 2, zone_hour) || s[at + 3] != ':' ||
        !digits(s, at + 4, 2, zone_minute) || zone_hour > 14 || zone_minute > 59) {
      return std::nullopt;
    }
    zone_minutes = (s[at] == '-' ? -1 : 1) * (zone_hour * 60 + zone_minute);
    at += 6;
  }
  if (at != s.size()) return std::nullopt;

  int64_t jd = date_ms_ + hour * 3600000LL + minute * 60000LL;
  jd += fraction == 0.0 ? second * 1000LL : static_cast<int64_t>((second + fraction) * 1000 + 0.5);
  jd -= zone_minutes * 60000LL;
  // Past the ends of SQLite's calendar (a fraction rounded into the year 10000) it reads nothing.
  if (jd < 0 || jd > 464269060799999LL) return std::nullopt;
  return jd / 1000 - 21086676LL * 10000;
}

}  // namespace dw
