#pragma once
// SQLite's reading of a time text, done here for the forms the program and its backups write,
// so that a scan of millions of events need not ask SQLite for each: unixepoch(text), to the
// second, exactly as SQLite 3 computes it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace dw {

// Keeps the date last read: rows read by start share most of their dates.
class PlainTimes {
 public:
  // For "YYYY-MM-DD", then "T" or a blank, "HH:MM:SS", an optional fraction of up to nine digits
  // and "Z", "z" or "±HH:MM", with every field in SQLite's range: what unixepoch() gives. Absent
  // for any other text, which only SQLite can read.
  std::optional<int64_t> unixepoch(std::string_view text);

 private:
  char date_[10] = {};
  int64_t date_ms_ = -1;  // SQLite's Julian day of date_ in milliseconds; -1: none read
};

}  // namespace dw
