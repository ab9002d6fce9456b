#include "core/date_argument.h"

#include <cstdint>

namespace dw {

namespace {

constexpr const char* kInvalid = "input contains invalid characters";
constexpr const char* kTooShort = "premature end of input";
constexpr const char* kTrailing = "trailing input";
constexpr const char* kOutOfRange = "input is out of range";

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }

class DateScanner {
 public:
  explicit DateScanner(std::string_view s) : s_(s) {}

  // One to `max_digits` digits after optional white space.
  Result<int> number(size_t max_digits) {
    while (!s_.empty() && is_space(s_.front())) s_.remove_prefix(1);
    if (s_.empty()) return make_error(kTooShort);
    int value = 0;
    size_t n = 0;
    while (n < max_digits && n < s_.size() && is_digit(s_[n])) {
      value = value * 10 + (s_[n] - '0');
      ++n;
    }
    if (n == 0) return make_error(kInvalid);
    s_.remove_prefix(n);
    return value;
  }

  Result<void> separator() {
    if (s_.empty()) return make_error(kTooShort);
    if (s_.front() != '-') return make_error(kInvalid);
    s_.remove_prefix(1);
    return {};
  }

  bool at_end() const { return s_.empty(); }

 private:
  std::string_view s_;
};

}  // namespace

Result<Day> parse_date_argument(std::string_view text) {
  DateScanner in(text);
  DW_TRY(const int year, in.number(4));
  DW_CHECK(in.separator());
  DW_TRY(const int month, in.number(2));
  DW_CHECK(in.separator());
  DW_TRY(const int day, in.number(2));
  if (!in.at_end()) return make_error(kTrailing);
  // Ranges are judged only once the whole text has been read.
  const Day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                 std::chrono::day(static_cast<unsigned>(day))};
  if (!date.ok()) return make_error(kOutOfRange);
  return date;
}

Result<std::string> padded_date_argument(std::string_view text) {
  DW_TRY(const Day day, parse_date_argument(text));
  return format_day(day);
}

}  // namespace dw
