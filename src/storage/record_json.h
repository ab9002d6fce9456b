#pragma once
// Small pieces shared by the record readers and writers: date-times in their JSON form, lists of
// records, and the position of a JSON key among a record's fields.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"

namespace dw {

inline Json json_time(const DateTime& t) { return Json(to_json_text(t)); }
inline Json json_time(const std::optional<DateTime>& t) { return t ? json_time(*t) : Json(); }

// Seconds are kept signed; a negative sum (ends stored before starts) is written as 0 rather than
// as a wrapped-around huge count.
inline uint64_t unsigned_seconds(int64_t seconds) {
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

// An array of records, each written by its own to_json; an empty list is [] (never null).
template <class T>
Json json_array_of(const std::vector<T>& items) {
  Json out = Json::array();
  out.as_array().reserve(items.size());
  for (const T& item : items) out.push_back(to_json(item));
  return out;
}

// 1-based position of `key` among the field keys, 0 when it names no field.
template <size_t N>
int field_position(std::string_view key, const std::array<std::string_view, N>& fields) {
  for (size_t i = 0; i < N; ++i) {
    if (fields[i] == key) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace dw
