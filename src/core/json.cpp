#include "core/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

namespace dw {

double Json::as_number() const {
  switch (kind_) {
    case Kind::Int:
      return static_cast<double>(int_);
    case Kind::UInt:
      return static_cast<double>(uint_);
    case Kind::Real:
      return real_;
    default:
      return 0.0;
  }
}

void Json::destroy() noexcept {
  switch (kind_) {
    case Kind::String:
    case Kind::Raw:
      string_.~basic_string();
      break;
    case Kind::Array:
      array_.~Array();
      break;
    case Kind::Object:
      object_.~Object();
      break;
    default:
      break;
  }
  int_ = 0;
  kind_ = Kind::Null;
}

void Json::copy_scalar(const Json& other) {
  switch (other.kind_) {
    case Kind::Bool:
      bool_ = other.bool_;
      break;
    case Kind::UInt:
      uint_ = other.uint_;
      break;
    case Kind::Real:
      real_ = other.real_;
      break;
    default:
      int_ = other.int_;
      break;
  }
}

void Json::copy_from(const Json& other) {
  switch (other.kind_) {
    case Kind::String:
    case Kind::Raw:
      new (&string_) std::string(other.string_);
      break;
    case Kind::Array:
      new (&array_) Array(other.array_);
      break;
    case Kind::Object:
      new (&object_) Object(other.object_);
      break;
    default:
      copy_scalar(other);
      break;
  }
  kind_ = other.kind_;
}

void Json::move_from(Json&& other) noexcept {
  switch (other.kind_) {
    case Kind::String:
    case Kind::Raw:
      new (&string_) std::string(std::move(other.string_));
      break;
    case Kind::Array:
      new (&array_) Array(std::move(other.array_));
      break;
    case Kind::Object:
      new (&object_) Object(std::move(other.object_));
      break;
    default:
      copy_scalar(other);
      break;
  }
  kind_ = other.kind_;
  other.destroy();
}

namespace {
const std::string kNoString;
const Json::Array kNoArray;
const Json::Object kNoObject;
}  // namespace

const std::string& Json::as_string() const { return kind_ == Kind::String ? string_ : kNoString; }
const Json::Array& Json::as_array() const { return kind_ == Kind::Array ? array_ : kNoArray; }
const Json::Object& Json::as_object() const { return kind_ == Kind::Object ? object_ : kNoObject; }

Json::Array& Json::as_array() {
  if (kind_ != Kind::Array) {
    destroy();
    new (&array_) Array();
    kind_ = Kind::Array;
  }
  return array_;
}

Json::Object& Json::as_object() {
  if (kind_ != Kind::Object) {
    destroy();
    new (&object_) Object();
    kind_ = Kind::Object;
  }
  return object_;
}

const Json* Json::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  for (const Member& m : object_) {
    if (m.first == key) return &m.second;
  }
  return nullptr;
}

Json& Json::push_back(Json item) {
  as_array().push_back(std::move(item));
  return *this;
}

Json& Json::add(std::string key, Json value) {
  as_object().emplace_back(std::move(key), std::move(value));
  return *this;
}

bool operator==(const Json& a, const Json& b) {
  if (a.kind_ != b.kind_) return false;
  switch (a.kind_) {
    case Json::Kind::Null:
      return true;
    case Json::Kind::Bool:
      return a.bool_ == b.bool_;
    case Json::Kind::Int:
      return a.int_ == b.int_;
    case Json::Kind::UInt:
      return a.uint_ == b.uint_;
    case Json::Kind::Real:
      return a.real_ == b.real_;
    case Json::Kind::String:
    case Json::Kind::Raw:
      return a.string_ == b.string_;
    case Json::Kind::Array:
      return a.array_ == b.array_;
    case Json::Kind::Object:
      return a.object_ == b.object_;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Writer

namespace {

template <class N>
void write_integer(std::string& out, N value) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, end);
}

// Length of the well-formed UTF-8 sequence at `i`, or the length of its maximal invalid prefix
// negated (at least one byte), so each broken sequence becomes a single U+FFFD.
int utf8_sequence(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  int need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  int got = 1;
  while (got < need && i + got < s.size()) {
    const unsigned char c = byte(i + got);
    const bool ok = got == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    if (!ok) break;
    ++got;
  }
  return got == need ? need : -got;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Appends the sequence at `i`, or U+FFFD for a broken one; the bytes it stood for.
size_t append_utf8_sequence(std::string& out, std::string_view s, size_t i) {
  const int n = utf8_sequence(s, i);
  if (n > 0) {
    out.append(s.substr(i, n));
    return static_cast<size_t>(n);
  }
  out.append(kReplacement);
  return static_cast<size_t>(-n);
}

}  // namespace

std::string sanitize_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) i += append_utf8_sequence(out, text, i);
  return out;
}

void write_json_string(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  size_t i = 0;
  while (i < text.size()) {
    // Most text needs no escape: copy each plain run at once.
    size_t plain = i;
    while (plain < text.size()) {
      const unsigned char p = static_cast<unsigned char>(text[plain]);
      if (p < 0x20 || p >= 0x80 || p == '"' || p == '\\') break;
      ++plain;
    }
    out.append(text.data() + i, plain - i);
    i = plain;
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      i += append_utf8_sequence(out, text, i);
      continue;
    }
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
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
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

std::string json_quote(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  write_json_string(out, text);
  return out;
}

void write_real_digits(std::string& out, double value, bool plus_in_exponent) {
  // Scientific form gives the shortest digits and the decimal exponent in one go.
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, end - buf);
  if (!sci.empty() && sci.front() == '-') {
    out.push_back('-');
    sci.remove_prefix(1);
  }
  const size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::string_view exp_text = sci.substr(e_pos + 1);
  if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
  std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exponent);

  const int n = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  if (exponent >= -5 && exponent < 16) {
    if (point <= 0) {
      out.append("0.");
      out.append(static_cast<size_t>(-point), '0');
      out.append(digits);
    } else if (point < n) {
      out.append(digits, 0, point);
      out.push_back('.');
      out.append(digits, point);
    } else {
      out.append(digits);
      out.append(static_cast<size_t>(point - n), '0');
      out.append(".0");
    }
    return;
  }
  out.push_back(digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  out.push_back('e');
  if (exponent < 0) {
    out.push_back('-');
  } else if (plus_in_exponent) {
    out.push_back('+');
  }
  write_integer(out, exponent < 0 ? -exponent : exponent);
}

void write_json_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  write_real_digits(out, value, true);
}

void Json::dump_to(std::string& out) const {
  switch (kind_) {
    case Kind::Null:
      out.append("null");
      return;
    case Kind::Bool:
      out.append(bool_ ? "true" : "false");
      return;
    case Kind::Int:
      write_integer(out, int_);
      return;
    case Kind::UInt:
      write_integer(out, uint_);
      return;
    case Kind::Real:
      write_json_real(out, real_);
      return;
    case Kind::String:
      write_json_string(out, string_);
      return;
    case Kind::Array: {
      out.push_back('[');
      bool first = true;
      for (const Json& item : array_) {
        if (!first) out.push_back(',');
        first = false;
        item.dump_to(out);
      }
      out.push_back(']');
      return;
    }
    case Kind::Object: {
      out.push_back('{');
      bool first = true;
      for (const Member& m : object_) {
        if (!first) out.push_back(',');
        first = false;
        write_json_string(out, m.first);
        out.push_back(':');
        m.second.dump_to(out);
      }
      out.push_back('}');
      return;
    }
    case Kind::Raw:
      out.append(string_);
      return;
  }
}

std::string Json::dump() const {
  std::string out;
  dump_to(out);
  return out;
}

std::string Json::take_dump() && {
  if (kind_ != Kind::Raw) return dump();
  std::string out = std::move(string_);
  destroy();
  return out;
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Deeper documents are refused: the value is recursive, so unbounded nesting from a page or a
// request line would exhaust the stack when it is written, compared or destroyed.
constexpr size_t kMaxDepth = 128;

// Children wait on one stack per container kind until their container closes, which then
// takes them in a vector of exactly their number: no regrowth, no spare capacity.
class Builder {
 public:
  using number_integer_t = nlohmann::json::number_integer_t;
  using number_unsigned_t = nlohmann::json::number_unsigned_t;
  using number_float_t = nlohmann::json::number_float_t;
  using string_t = nlohmann::json::string_t;
  using binary_t = nlohmann::json::binary_t;

  bool null() { return value(Json()); }
  bool boolean(bool b) { return value(Json(b)); }
  bool number_integer(number_integer_t i) { return value(Json(static_cast<int64_t>(i))); }
  bool number_unsigned(number_unsigned_t u) {
    if (u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      return value(Json(static_cast<int64_t>(u)));
    }
    return value(Json(static_cast<uint64_t>(u)));
  }
  bool number_float(number_float_t d, const string_t&) { return value(Json(d)); }
  bool string(string_t& s) { return value(Json(std::move(s))); }
  bool binary(binary_t&) { return false; }
  bool start_object(std::size_t) { return open(true); }
  bool key(string_t& k) {
    key_ = std::move(k);
    return true;
  }
  bool end_object() {
    const size_t start = close();
    Json::Object members(std::make_move_iterator(members_.begin() + start),
                         std::make_move_iterator(members_.end()));
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(start), members_.end());
    return value(Json(std::move(members)));
  }
  bool start_array(std::size_t) { return open(false); }
  bool end_array() {
    const size_t start = close();
    Json::Array items(std::make_move_iterator(items_.begin() + start),
                      std::make_move_iterator(items_.end()));
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(start), items_.end());
    return value(Json(std::move(items)));
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& e) {
    std::string_view what = e.what();
    // Drop the library's "[json.exception.parse_error.101] " tag.
    if (!what.empty() && what.front() == '[') {
      const size_t close = what.find("] ");
      if (close != std::string_view::npos) what.remove_prefix(close + 2);
    }
    error_ = std::string(what);
    return false;
  }

  Json take_root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  struct Open {
    bool object;
    size_t start;     // its first child on the stack of its kind
    std::string key;  // its own key in the object around it
  };

  bool value(Json v) {
    if (open_.empty()) {
      root_ = std::move(v);
    } else if (open_.back().object) {
      members_.emplace_back(std::move(key_), std::move(v));
      key_.clear();
    } else {
      items_.push_back(std::move(v));
    }
    return true;
  }
  bool open(bool object) {
    if (open_.size() >= kMaxDepth) {
      error_ = "recursion limit exceeded";
      return false;
    }
    open_.push_back({object, object ? members_.size() : items_.size(), std::move(key_)});
    key_.clear();
    return true;
  }
  // Pops the innermost container, its key becoming current again; where its children start.
  size_t close() {
    Open& top = open_.back();
    const size_t start = top.start;
    key_ = std::move(top.key);
    open_.pop_back();
    return start;
  }

  Json root_;
  std::vector<Open> open_;
  std::vector<Json> items_;
  std::vector<Json::Member> members_;
  std::string key_;
  std::string error_;
};

}  // namespace

Result<Json> parse_json(std::string_view text) {
  Builder builder;
  bool ok = false;
  try {
    ok = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
  } catch (const std::exception& e) {
    return make_error(e.what());
  }
  if (!ok) return make_error(builder.error().empty() ? "invalid JSON" : builder.error());
  return builder.take_root();
}

}  // namespace dw
