#include "core/datetime.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <limits>

#include "core/clock.h"
#include "core/local_zone.h"
#include "core/saturating.h"

namespace dw {

namespace {

constexpr int64_t kNanosPerSecond = 1'000'000'000;
constexpr int64_t kSecondsPerDay = 86'400;

int64_t floor_div(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date; a day past the month's end counts on.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = floor_div(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Civil {
  int64_t year;
  unsigned month;
  unsigned day;
};

Civil civil_from_days(int64_t z) {
  z += 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const unsigned d = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
  const unsigned m = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
  return {era * 400 + yoe + (m <= 2), m, d};
}

bool is_leap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned days_in_month(int64_t y, unsigned m) {
  static constexpr std::array<unsigned, 12> kDays = {31, 28, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// `value` in `width` digits, zero-padded (value < 10^width).
void append_digits(std::string& out, uint64_t value, int width) {
  char buf[20];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out.append(buf, static_cast<size_t>(width));
}

// Four digits within 0000..9999; outside it a sign, as ISO 8601 asks for longer years.
void append_year(std::string& out, int64_t year) {
  if (year >= 0 && year <= 9999) {
    append_digits(out, static_cast<uint64_t>(year), 4);
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%+05lld", static_cast<long long>(year));
  out.append(buf);
}

// Written digit by digit: a whole-history reply writes two of these per event.
std::string to_text(const DateTime& t, std::string_view zone) {
  const int64_t days = floor_div(t.seconds, kSecondsPerDay);
  const int64_t secs = t.seconds - days * kSecondsPerDay;
  const Civil c = civil_from_days(days);
  std::string out;
  out.reserve(40);
  append_year(out, c.year);
  const auto field = [&out](char separator, uint64_t value) {
    out.push_back(separator);
    append_digits(out, value, 2);
  };
  field('-', c.month);
  field('-', c.day);
  field('T', static_cast<uint64_t>(secs / 3600));
  field(':', static_cast<uint64_t>(secs / 60 % 60));
  field(':', static_cast<uint64_t>(secs % 60));
  const uint32_t n = t.nanos;
  if (n != 0) {
    out.push_back('.');
    if (n % 1'000'000 == 0) {
      append_digits(out, n / 1'000'000, 3);
    } else if (n % 1'000 == 0) {
      append_digits(out, n / 1'000, 6);
    } else {
      append_digits(out, n, 9);
    }
  }
  out.append(zone);
  return out;
}

// Scans RFC 3339 text field by field; the first fault decides the reason.
class Rfc3339Scanner {
 public:
  explicit Rfc3339Scanner(std::string_view s) : s_(s) {}

  static constexpr const char* kInvalid = "input contains invalid characters";
  static constexpr const char* kTooShort = "premature end of input";
  static constexpr const char* kTooLong = "trailing input";
  static constexpr const char* kOutOfRange = "input is out of range";

  // Between `min` and `max` digits.
  Result<int64_t> number(size_t min, size_t max) {
    if (s_.size() < min) return make_error(kTooShort);
    int64_t n = 0;
    size_t i = 0;
    for (; i < max && i < s_.size(); ++i) {
      const char c = s_[i];
      if (c < '0' || c > '9') {
        if (i < min) return make_error(kInvalid);
        break;
      }
      n = n * 10 + (c - '0');
    }
    s_.remove_prefix(i);
    return n;
  }
  Result<int64_t> ranged(size_t digits, int64_t lo, int64_t hi) {
    DW_TRY(int64_t n, number(digits, digits));
    if (n < lo || n > hi) return make_error(kOutOfRange);
    return n;
  }
  Result<void> expect(std::string_view one_of) {
    if (s_.empty()) return make_error(kTooShort);
    if (one_of.find(s_.front()) == std::string_view::npos) return make_error(kInvalid);
    s_.remove_prefix(1);
    return {};
  }
  bool accept(char c) {
    if (s_.empty() || s_.front() != c) return false;
    s_.remove_prefix(1);
    return true;
  }
  // Up to nine digits are significant; further ones are read and dropped.
  Result<int64_t> fraction() {
    const size_t before = s_.size();
    DW_TRY(int64_t v, number(1, 9));
    for (size_t k = before - s_.size(); k < 9; ++k) v *= 10;
    while (!s_.empty() && s_.front() >= '0' && s_.front() <= '9') s_.remove_prefix(1);
    return v;
  }
  // Z, z or ±hh:mm, in seconds east of UTC.
  Result<int64_t> offset() {
    if (s_.empty()) return make_error(kTooShort);
    if (s_.front() == 'Z' || s_.front() == 'z') {
      s_.remove_prefix(1);
      return 0;
    }
    int sign;
    if (s_.front() == '+') {
      sign = 1;
    } else if (s_.front() == '-') {
      sign = -1;
    } else {
      return make_error(kInvalid);
    }
    s_.remove_prefix(1);
    if (s_.size() < 2) return make_error(kTooShort);
    if (!is_digit(s_[0]) || !is_digit(s_[1])) return make_error(kInvalid);
    const int hours = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    DW_CHECK(expect(":"));
    if (s_.size() < 2) return make_error(kTooShort);
    if (!is_digit(s_[0]) || !is_digit(s_[1])) return make_error(kInvalid);
    if (s_[0] >= '6') return make_error(kOutOfRange);
    const int minutes = (s_[0] - '0') * 10 + (s_[1] - '0');
    s_.remove_prefix(2);
    if (hours > 23) return make_error(kOutOfRange);
    return sign * (hours * 3600 + minutes * 60);
  }
  bool at_end() const { return s_.empty(); }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  std::string_view s_;
};

}  // namespace

DateTime DateTime::from_sys(std::chrono::system_clock::time_point tp) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(tp.time_since_epoch());
  const int64_t total = ns.count();
  const int64_t secs = floor_div(total, kNanosPerSecond);
  return {secs, static_cast<uint32_t>(total - secs * kNanosPerSecond)};
}

std::chrono::sys_time<std::chrono::nanoseconds> DateTime::to_sys() const {
  using std::chrono::nanoseconds;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  const __int128 total = static_cast<__int128>(seconds) * kNanosPerSecond + nanos;
  const int64_t clamped = total > kMax ? kMax : total < kMin ? kMin : static_cast<int64_t>(total);
  return std::chrono::sys_time<nanoseconds>(nanoseconds(clamped));
}

DateTime DateTime::plus_seconds(int64_t s) const { return {saturating_add(seconds, s), nanos}; }

int64_t DateTime::seconds_since(const DateTime& earlier) const {
  const __int128 ns = (static_cast<__int128>(seconds) - earlier.seconds) * kNanosPerSecond +
                      (static_cast<int64_t>(nanos) - static_cast<int64_t>(earlier.nanos));
  const __int128 whole = ns / kNanosPerSecond;  // truncates toward zero
  if (whole > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
  if (whole < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(whole);
}

std::string to_stored_text(const DateTime& t) { return to_text(t, "+00:00"); }

std::string to_json_text(const DateTime& t) { return to_text(t, "Z"); }

Result<DateTime> parse_rfc3339(std::string_view text) {
  Rfc3339Scanner in(text);
  DW_TRY(const int64_t year, in.number(4, 4));
  DW_CHECK(in.expect("-"));
  DW_TRY(const int64_t month, in.ranged(2, 1, 12));
  DW_CHECK(in.expect("-"));
  DW_TRY(const int64_t day, in.ranged(2, 1, 31));
  DW_CHECK(in.expect("Tt "));
  DW_TRY(const int64_t hour, in.ranged(2, 0, 23));
  DW_CHECK(in.expect(":"));
  DW_TRY(const int64_t minute, in.ranged(2, 0, 59));
  DW_CHECK(in.expect(":"));
  DW_TRY(const int64_t second, in.ranged(2, 0, 60));
  int64_t nanos = 0;
  if (in.accept('.')) {
    DW_TRY(nanos, in.fraction());
  }
  DW_TRY(const int64_t offset, in.offset());
  if (!in.at_end()) return make_error(Rfc3339Scanner::kTooLong);
  if (static_cast<unsigned>(day) > days_in_month(year, static_cast<unsigned>(month))) {
    return make_error(Rfc3339Scanner::kOutOfRange);
  }
  // A leap second (:60) has no instant of its own here: it is read as the next minute's start.
  const int64_t days =
      days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const int64_t secs = days * kSecondsPerDay + hour * 3600 + minute * 60 + second - offset;
  return DateTime{secs, static_cast<uint32_t>(nanos)};
}

DateTime parse_stored_or(std::string_view text, const DateTime& fallback) {
  auto parsed = parse_rfc3339(text);
  return parsed.ok() ? *parsed : fallback;
}

std::optional<DateTime> parse_stored_optional(std::string_view text) {
  auto parsed = parse_rfc3339(text);
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

// ---------------------------------------------------------------------------------------------
// Local days

namespace {

struct DayKey {
  int64_t year;
  unsigned month;
  unsigned day;
  friend auto operator<=>(const DayKey&, const DayKey&) = default;
};

DayKey key_of(const Day& day) {
  return {static_cast<int>(day.year()), static_cast<unsigned>(day.month()),
          static_cast<unsigned>(day.day())};
}

Day to_day(int64_t y, unsigned m, unsigned d) {
  return Day{std::chrono::year(static_cast<int>(y)), std::chrono::month(m), std::chrono::day(d)};
}

// The local date at `seconds`; the UTC date when libc cannot represent it.
DayKey local_key(int64_t seconds) {
  const time_t tt = static_cast<time_t>(seconds);
  struct tm tm {};
  if (localtime_r(&tt, &tm) == nullptr) {
    const Civil c = civil_from_days(floor_div(seconds, kSecondsPerDay));
    return {c.year, c.month, c.day};
  }
  return {static_cast<int64_t>(tm.tm_year) + 1900, static_cast<unsigned>(tm.tm_mon + 1),
          static_cast<unsigned>(tm.tm_mday)};
}

bool local_midnight_at(int64_t seconds, const DayKey& day) {
  const time_t tt = static_cast<time_t>(seconds);
  struct tm tm {};
  if (localtime_r(&tt, &tm) == nullptr) return false;
  return tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0 &&
         DayKey{static_cast<int64_t>(tm.tm_year) + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                static_cast<unsigned>(tm.tm_mday)} == day;
}

}  // namespace

std::string format_day(const Day& day) {
  std::string out;
  append_year(out, static_cast<int>(day.year()));
  char buf[16];
  std::snprintf(buf, sizeof buf, "-%02u-%02u", static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  out.append(buf);
  return out;
}

std::optional<Day> parse_day(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int values[3] = {0, 0, 0};
  const std::pair<size_t, size_t> spans[3] = {{0, 4}, {5, 2}, {8, 2}};
  for (int f = 0; f < 3; ++f) {
    for (size_t i = spans[f].first; i < spans[f].first + spans[f].second; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      values[f] = values[f] * 10 + (text[i] - '0');
    }
  }
  const Day day =
      to_day(values[0], static_cast<unsigned>(values[1]), static_cast<unsigned>(values[2]));
  if (!day.ok()) return std::nullopt;
  return day;
}

Day local_day_of(const DateTime& t) {
  const DayKey k = local_key(t.seconds);
  return to_day(k.year, k.month, k.day);
}

DateTime local_day_start(const Day& day) {
  const DayKey want = key_of(day);
  // Usually mktime finds midnight and the second before it is still the day before.
  struct tm tm {};
  tm.tm_year = static_cast<int>(want.year - 1900);
  tm.tm_mon = static_cast<int>(want.month) - 1;
  tm.tm_mday = static_cast<int>(want.day);
  tm.tm_isdst = -1;
  const time_t guess = local_mktime(tm);
  if (guess != static_cast<time_t>(-1) && local_midnight_at(guess, want) &&
      local_key(guess - 1) < want) {
    return DateTime::from_unix(guess);
  }
  // A midnight skipped or repeated by a clock change: search for the first second of the day.
  // Offsets stay within a day, so the day starts within a day of its midnight read as UTC.
  const int64_t naive = days_from_civil(want.year, want.month, want.day) * kSecondsPerDay;
  int64_t lo = naive - kSecondsPerDay - 3600;  // still the day before
  int64_t hi = naive + kSecondsPerDay + 3600;  // already the day or later
  if (local_key(lo) >= want || local_key(hi) < want) return DateTime::from_unix(naive);
  while (hi - lo > 1) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (local_key(mid) >= want) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return DateTime::from_unix(hi);
}

std::pair<DateTime, DateTime> local_day_bounds(const Day& day) {
  return {local_day_start(day), local_day_start(add_days(day, 1))};
}

Day today(const Clock& clock) { return local_day_of(clock.now()); }

Day add_days(const Day& day, int days) {
  return Day{std::chrono::sys_days(day) + std::chrono::days(days)};
}

std::string format_local(const DateTime& t, const char* strftime_format) {
  const time_t tt = static_cast<time_t>(t.seconds);
  struct tm tm {};
  if (localtime_r(&tt, &tm) == nullptr) return {};
  std::string buf(64, '\0');
  // strftime answers 0 both for "too small" and for an empty result; give up past 4 KiB.
  while (buf.size() <= 4096) {
    const size_t n = strftime(buf.data(), buf.size(), strftime_format, &tm);
    if (n > 0) {
      buf.resize(n);
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
  return {};
}

}  // namespace dw
