#pragma once
// Reading command arguments and records from JSON, with the error texts the web page has
// always received ("invalid type: integer `5`, expected a string", "missing field `name`", ...).

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"

namespace dw {

// "integer `5`", "floating point `1.5`", "string \"a\"", "boolean `true`", "null",
// "sequence", "map": how an unexpected value is named in error texts.
std::string describe_unexpected(const Json& value);
Error invalid_type(const Json& value, std::string_view expected);
Error invalid_value(const Json& value, std::string_view expected);

// Primitive readers. `expected` names the type as the messages do ("a string", "i32", ...).
Result<void> decode(const Json& v, std::string& out);  // expected "a string"
Result<void> decode(const Json& v, bool& out);         // "a boolean"
Result<void> decode(const Json& v, int32_t& out);      // "i32"
Result<void> decode(const Json& v, int64_t& out);      // "i64"
Result<void> decode(const Json& v, uint32_t& out);     // "u32"
Result<void> decode(const Json& v, uint64_t& out);     // "u64"
Result<void> decode(const Json& v, double& out);       // "f64"
Result<void> decode(const Json& v, DateTime& out);     // RFC 3339 text, the date parser's reason
Result<void> decode(const Json& v, Json& out);         // any value

template <class T>
Result<void> decode(const Json& v, std::optional<T>& out) {
  if (v.is_null()) {
    out.reset();
    return {};
  }
  T inner{};
  DW_CHECK(decode(v, inner));
  out = std::move(inner);
  return {};
}

template <class T>
Result<void> decode(const Json& v, std::vector<T>& out) {
  if (!v.is_array()) return invalid_type(v, "a sequence");
  out.clear();
  out.reserve(v.as_array().size());
  for (const Json& item : v.as_array()) {
    T element{};
    DW_CHECK(decode(item, element));
    out.push_back(std::move(element));
  }
  return {};
}

// Enumerations: a name as a string, or an object with exactly one key that is a name and whose
// value is null. Returns the index of the name.
Result<size_t> decode_enum(const Json& v, std::span<const std::string_view> names);
// "unknown variant `x`, expected one of `a`, `b`" (or "expected `a` or `b`", "expected `a`").
Error unknown_variant(std::string_view got, std::span<const std::string_view> names);

// Reads a record given as an object (document order; repeated field → "duplicate field `k`";
// missing required field → "missing field `k`"; unknown keys ignored) or as an array of the
// field values in order ("invalid length N, expected struct X with M elements" /
// "invalid length N, expected fewer elements in array"); any other type →
// "invalid type: ..., expected struct X".
class RecordReader {
 public:
  explicit RecordReader(std::string_view record_name) : name_(record_name) {}

  template <class T>
  RecordReader& required(std::string_view key, T& out) {
    fields_.push_back(
        {key, Presence::Required, [&out](const Json& v) { return decode(v, out); }, nullptr});
    return *this;
  }
  // Missing or null → absent. In the array form the element must be there (null for absent).
  template <class T>
  RecordReader& optional(std::string_view key, std::optional<T>& out) {
    fields_.push_back({key, Presence::Optional, [&out](const Json& v) { return decode(v, out); },
                       [&out]() { out.reset(); }});
    return *this;
  }
  // Missing (or, in the array form, past the end) → the default.
  template <class T, class D>
  RecordReader& defaulted(std::string_view key, T& out, D fallback) {
    fields_.push_back({key, Presence::Defaulted, [&out](const Json& v) { return decode(v, out); },
                       [&out, fallback]() { out = fallback; }});
    return *this;
  }
  enum class Presence { Required, Optional, Defaulted };
  // A field with a reader of its own; `when_missing` sets the absent value or the default.
  RecordReader& custom(std::string_view key, Presence presence,
                       std::function<Result<void>(const Json&)> read,
                       std::function<void()> when_missing = nullptr) {
    fields_.push_back({key, presence, std::move(read), std::move(when_missing)});
    return *this;
  }

  Result<void> read(const Json& v) const;

 private:
  struct Field {
    std::string_view key;
    Presence presence;
    std::function<Result<void>(const Json&)> read;
    std::function<void()> missing;
  };
  std::string_view name_;
  std::vector<Field> fields_;
};

}  // namespace dw
