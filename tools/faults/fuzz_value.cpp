#include "fuzz_value.h"

#include <fmt/format.h>

#include <cmath>

namespace dw::faults {

Value Value::of(bool b) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}

Value Value::of(int64_t i) {
  Value v;
  v.kind = Kind::Int;
  v.integer = i;
  return v;
}

Value Value::of_unsigned(uint64_t u) {
  Value v;
  v.kind = Kind::UInt;
  v.unsigned_integer = u;
  return v;
}

Value Value::of(double d) {
  Value v;
  v.kind = Kind::Real;
  v.real = d;
  return v;
}

Value Value::of(std::string s) {
  Value v;
  v.kind = Kind::String;
  v.text = std::move(s);
  return v;
}

Value Value::literal(std::string text) {
  Value v;
  v.kind = Kind::Literal;
  v.text = std::move(text);
  return v;
}

Value Value::array(std::vector<Value> items) {
  Value v;
  v.kind = Kind::Array;
  v.items = std::move(items);
  return v;
}

Value Value::object(std::vector<std::pair<std::string, Value>> members) {
  Value v;
  v.kind = Kind::Object;
  v.members = std::move(members);
  return v;
}

Value Value::from_json(const Json& json) {
  switch (json.kind()) {
    case Json::Kind::Null:
      return null();
    case Json::Kind::Bool:
      return of(json.as_bool());
    case Json::Kind::Int:
      return of(json.as_int());
    case Json::Kind::UInt:
      return of_unsigned(json.as_uint());
    case Json::Kind::Real:
      return of(json.as_real());
    case Json::Kind::String:
      return of(json.as_string());
    case Json::Kind::Array: {
      Value v = array();
      for (const Json& item : json.as_array()) v.items.push_back(from_json(item));
      return v;
    }
    case Json::Kind::Object: {
      Value v = object();
      for (const auto& [key, item] : json.as_object()) v.members.emplace_back(key, from_json(item));
      return v;
    }
    case Json::Kind::Raw: {
      auto parsed = parse_json(json.dump());
      return parsed.ok() ? from_json(*parsed) : null();
    }
  }
  return null();
}

Value* Value::member(const std::string& key) {
  for (auto it = members.rbegin(); it != members.rend(); ++it) {
    if (it->first == key) return &it->second;
  }
  return nullptr;
}

void Value::set(const std::string& key, Value v) {
  if (Value* existing = member(key)) {
    *existing = std::move(v);
  } else {
    members.emplace_back(key, std::move(v));
  }
}

namespace {

// Escapes what JSON requires and passes every other byte through, valid UTF-8 or not.
void quote(const std::string& s, std::string& out) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      out += fmt::format("\\u{:04x}", c);
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

}  // namespace

void Value::dump_to(std::string& out) const {
  switch (kind) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::Bool:
      out += boolean ? "true" : "false";
      return;
    case Kind::Int:
      out += std::to_string(integer);
      return;
    case Kind::UInt:
      out += std::to_string(unsigned_integer);
      return;
    case Kind::Real:
      out += std::isfinite(real) ? fmt::format("{}", real) : (real > 0 ? "1e999" : "-1e999");
      return;
    case Kind::String:
      quote(text, out);
      return;
    case Kind::Literal:
      out += text;
      return;
    case Kind::Array:
      out += '[';
      for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        items[i].dump_to(out);
      }
      out += ']';
      return;
    case Kind::Object:
      out += '{';
      for (size_t i = 0; i < members.size(); ++i) {
        if (i) out += ',';
        quote(members[i].first, out);
        out += ':';
        members[i].second.dump_to(out);
      }
      out += '}';
      return;
  }
}

std::string Value::dump() const {
  std::string out;
  dump_to(out);
  return out;
}

}  // namespace dw::faults
