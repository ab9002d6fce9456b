#include "core/json_decode.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace dw {

namespace {

// A string as error texts quote it: double quotes, backslash escapes, \u{..} for the other
// control characters.
void append_debug_string(std::string& out, std::string_view s) {
  out.push_back('"');
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\0':
        out.append("\\0");
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out.append(buf);
        } else if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0 &&
                   static_cast<unsigned char>(s[i + 1]) >= 0x80) {
          // C1 control characters (U+0080..U+009F).
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned char>(s[i + 1]));
          out.append(buf);
          ++i;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

std::string quoted_names(std::span<const std::string_view> names) {
  std::string out;
  if (names.size() == 1) {
    out.append("`").append(names[0]).append("`");
  } else if (names.size() == 2) {
    out.append("`").append(names[0]).append("` or `").append(names[1]).append("`");
  } else {
    out.append("one of ");
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out.append(", ");
      out.append("`").append(names[i]).append("`");
    }
  }
  return out;
}

template <class Int>
Result<void> decode_signed(const Json& v, Int& out, std::string_view expected) {
  constexpr int64_t lo = std::numeric_limits<Int>::min();
  constexpr int64_t hi = std::numeric_limits<Int>::max();
  if (v.is_int()) {
    if (v.as_int() < lo || v.as_int() > hi) return invalid_value(v, expected);
    out = static_cast<Int>(v.as_int());
    return {};
  }
  if (v.is_uint()) {
    if (v.as_uint() > static_cast<uint64_t>(hi)) return invalid_value(v, expected);
    out = static_cast<Int>(v.as_uint());
    return {};
  }
  return invalid_type(v, expected);
}

template <class UInt>
Result<void> decode_unsigned(const Json& v, UInt& out, std::string_view expected) {
  constexpr uint64_t hi = std::numeric_limits<UInt>::max();
  if (v.is_int()) {
    if (v.as_int() < 0 || static_cast<uint64_t>(v.as_int()) > hi) {
      return invalid_value(v, expected);
    }
    out = static_cast<UInt>(v.as_int());
    return {};
  }
  if (v.is_uint()) {
    if (v.as_uint() > hi) return invalid_value(v, expected);
    out = static_cast<UInt>(v.as_uint());
    return {};
  }
  return invalid_type(v, expected);
}

}  // namespace

std::string describe_unexpected(const Json& value) {
  switch (value.kind()) {
    case Json::Kind::Null:
      return "null";
    case Json::Kind::Bool:
      return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case Json::Kind::Int:
      return "integer `" + std::to_string(value.as_int()) + "`";
    case Json::Kind::UInt:
      return "integer `" + std::to_string(value.as_uint()) + "`";
    case Json::Kind::Real: {
      std::string out = "floating point `";
      const double d = value.as_real();
      if (std::isnan(d)) {
        out.append("NaN");
      } else if (std::isinf(d)) {
        out.append(d < 0 ? "-inf" : "inf");
      } else {
        write_real_digits(out, d, false);
      }
      out.push_back('`');
      return out;
    }
    case Json::Kind::String: {
      std::string out = "string ";
      append_debug_string(out, value.as_string());
      return out;
    }
    case Json::Kind::Array:
      return "sequence";
    case Json::Kind::Object:
    case Json::Kind::Raw:  // never read from the page
      return "map";
  }
  return "null";
}

Error invalid_type(const Json& value, std::string_view expected) {
  return make_error("invalid type: " + describe_unexpected(value) + ", expected " +
                    std::string(expected));
}

Error invalid_value(const Json& value, std::string_view expected) {
  return make_error("invalid value: " + describe_unexpected(value) + ", expected " +
                    std::string(expected));
}

Result<void> decode(const Json& v, std::string& out) {
  if (!v.is_string()) return invalid_type(v, "a string");
  out = v.as_string();
  return {};
}

Result<void> decode(const Json& v, bool& out) {
  if (!v.is_bool()) return invalid_type(v, "a boolean");
  out = v.as_bool();
  return {};
}

Result<void> decode(const Json& v, int32_t& out) { return decode_signed(v, out, "i32"); }
Result<void> decode(const Json& v, int64_t& out) { return decode_signed(v, out, "i64"); }
Result<void> decode(const Json& v, uint32_t& out) { return decode_unsigned(v, out, "u32"); }
Result<void> decode(const Json& v, uint64_t& out) { return decode_unsigned(v, out, "u64"); }

Result<void> decode(const Json& v, double& out) {
  if (!v.is_number()) return invalid_type(v, "f64");
  out = v.as_number();
  return {};
}

Result<void> decode(const Json& v, DateTime& out) {
  if (!v.is_string()) {
    return invalid_type(v, "a formatted date and time string or a unix timestamp");
  }
  DW_TRY(out, parse_rfc3339(v.as_string()));
  return {};
}

Result<void> decode(const Json& v, Json& out) {
  out = v;
  return {};
}

Error unknown_variant(std::string_view got, std::span<const std::string_view> names) {
  if (names.empty()) {
    return make_error("unknown variant `" + std::string(got) + "`, there are no variants");
  }
  return make_error("unknown variant `" + std::string(got) + "`, expected " + quoted_names(names));
}

Result<size_t> decode_enum(const Json& v, std::span<const std::string_view> names) {
  const auto lookup = [&](const std::string& name) -> Result<size_t> {
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) return i;
    }
    return unknown_variant(name, names);
  };
  if (v.is_string()) return lookup(v.as_string());
  if (v.is_object()) {
    const Json::Object& members = v.as_object();
    if (members.size() != 1) return invalid_value(v, "map with a single key");
    DW_TRY(size_t index, lookup(members.front().first));
    if (!members.front().second.is_null()) return invalid_type(members.front().second, "unit");
    return index;
  }
  return invalid_type(v, "string or map");
}

Result<void> RecordReader::read(const Json& v) const {
  if (v.is_object()) {
    std::vector<bool> seen(fields_.size(), false);
    for (const Json::Member& member : v.as_object()) {
      for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].key != member.first) continue;
        if (seen[i]) return make_error("duplicate field `" + member.first + "`");
        seen[i] = true;
        DW_CHECK(fields_[i].read(member.second));
        break;
      }
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (seen[i]) continue;
      if (fields_[i].presence == Presence::Required) {
        return make_error("missing field `" + std::string(fields_[i].key) + "`");
      }
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (!seen[i] && fields_[i].missing) fields_[i].missing();
    }
    return {};
  }
  if (v.is_array()) {
    const Json::Array& items = v.as_array();
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (i < items.size()) {
        DW_CHECK(fields_[i].read(items[i]));
      } else if (fields_[i].presence == Presence::Defaulted) {
        if (fields_[i].missing) fields_[i].missing();
      } else {
        return make_error("invalid length " + std::to_string(items.size()) + ", expected struct " +
                          std::string(name_) + " with " + std::to_string(fields_.size()) +
                          " elements");
      }
    }
    if (items.size() > fields_.size()) {
      return make_error("invalid length " + std::to_string(items.size()) +
                        ", expected fewer elements in array");
    }
    return {};
  }
  return invalid_type(v, "struct " + std::string(name_));
}

}  // namespace dw
