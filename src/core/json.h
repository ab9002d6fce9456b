#pragma once
// The JSON value exchanged with the web page. Objects keep their members in document order and
// keep repeated keys, so argument readers can see both; output is compact and byte-exact.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/result.h"

namespace dw {

class Json {
 public:
  // Raw: a value already written as JSON text (a reply too large to build as a tree first); the
  // writer copies it as it stands, and the accessors read it as no value of theirs.
  enum class Kind { Null, Bool, Int, UInt, Real, String, Array, Object, Raw };
  using Array = std::vector<Json>;
  using Member = std::pair<std::string, Json>;
  using Object = std::vector<Member>;

  Json() {}
  Json(std::nullptr_t) {}
  Json(bool b) : kind_(Kind::Bool), bool_(b) {}
  template <std::signed_integral I>
  requires(!std::same_as<I, bool>) Json(I i) : kind_(Kind::Int), int_(static_cast<int64_t>(i)) {}
  template <std::unsigned_integral U>
  requires(!std::same_as<U, bool>) Json(U u) : kind_(Kind::UInt), uint_(static_cast<uint64_t>(u)) {}
  Json(double d) : kind_(Kind::Real), real_(d) {}
  Json(const char* s) : kind_(Kind::String), string_(s) {}
  Json(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
  Json(std::string_view s) : kind_(Kind::String), string_(s) {}
  template <class T>
  Json(const std::optional<T>& o) {
    if (o) *this = Json(*o);
  }
  Json(Array a) : kind_(Kind::Array), array_(std::move(a)) {}
  Json(Object o) : kind_(Kind::Object), object_(std::move(o)) {}

  Json(const Json& other) { copy_from(other); }
  Json(Json&& other) noexcept { move_from(std::move(other)); }
  Json& operator=(const Json& other) {
    if (this != &other) {
      Json copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  Json& operator=(Json&& other) noexcept {
    if (this != &other) {
      Json taken(std::move(other));  // `other` may live inside this value
      destroy();
      move_from(std::move(taken));
    }
    return *this;
  }
  ~Json() { destroy(); }

  static Json array(std::initializer_list<Json> items = {}) { return Json(Array(items)); }
  static Json object(std::initializer_list<Member> members = {}) { return Json(Object(members)); }
  // `text` must be one compact JSON value, as dump() would write it.
  static Json raw(std::string text) {
    Json out(std::move(text));
    out.kind_ = Kind::Raw;
    return out;
  }

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_int() const { return kind_ == Kind::Int; }
  bool is_uint() const { return kind_ == Kind::UInt; }
  bool is_real() const { return kind_ == Kind::Real; }
  bool is_number() const { return is_int() || is_uint() || is_real(); }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }
  bool is_raw() const { return kind_ == Kind::Raw; }

  // Accessors of another kind's value read as false, 0 or empty. The mutable container
  // accessors turn a value of another kind into an empty container of theirs first.
  bool as_bool() const { return kind_ == Kind::Bool && bool_; }
  int64_t as_int() const { return kind_ == Kind::Int ? int_ : 0; }
  uint64_t as_uint() const { return kind_ == Kind::UInt ? uint_ : 0; }
  double as_real() const { return kind_ == Kind::Real ? real_ : 0.0; }
  // Any number as a real.
  double as_number() const;
  const std::string& as_string() const;
  const Array& as_array() const;
  Array& as_array();
  const Object& as_object() const;
  Object& as_object();

  // First member with this key, or null when absent or not an object.
  const Json* find(std::string_view key) const;
  // Appends (objects keep repeated keys; the writer emits members as stored). A null value
  // becomes an array or object first. Both return this value, so calls chain.
  Json& push_back(Json item);
  Json& add(std::string key, Json value);

  // Compact text: keys in stored order, reals as the shortest round-trip digits.
  std::string dump() const;
  void dump_to(std::string& out) const;
  // The text of this value, moved out when it is raw (this value is null afterwards).
  std::string take_dump() &&;

  friend bool operator==(const Json& a, const Json& b);

 private:
  void destroy() noexcept;
  void copy_scalar(const Json& other);
  void copy_from(const Json& other);
  void move_from(Json&& other) noexcept;

  // One member is live, the one of kind_: a tree of large documents stays compact.
  Kind kind_ = Kind::Null;
  union {
    bool bool_;
    int64_t int_ = 0;
    uint64_t uint_;
    double real_;
    std::string string_;
    Array array_;
    Object object_;
  };
};

// Parses one JSON document (leading and trailing white space allowed). Integers that fit i64
// become Int, larger positive ones UInt, everything else Real. Repeated keys are kept in order.
Result<Json> parse_json(std::string_view text);

// Writers shared with code that streams JSON by hand.
void write_json_string(std::string& out, std::string_view text);  // quoted, escaped, U+FFFD
void write_json_real(std::string& out, double value);             // 1.0, 1e+16, null
std::string json_quote(std::string_view text);
// The shortest round-trip digits of a finite real laid out as the writer does (1.0, 0.00001,
// 1e+16); error texts name reals without the plus in the exponent (1e16).
void write_real_digits(std::string& out, double value, bool plus_in_exponent);

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string sanitize_utf8(std::string_view text);

}  // namespace dw
