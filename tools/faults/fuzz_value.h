#pragma once
// Argument values as the fuzzer builds them: like JSON, but able to say what a JSON writer never
// would (a key twice, bytes that are no UTF-8, a literal text such as a nesting 100,000 deep).

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/json.h"

namespace dw::faults {

using Rng = std::mt19937_64;

struct Value {
  enum class Kind { Null, Bool, Int, UInt, Real, String, Array, Object, Literal };
  Kind kind = Kind::Null;
  bool boolean = false;
  int64_t integer = 0;
  uint64_t unsigned_integer = 0;
  double real = 0;
  std::string text;  // String: the raw bytes, escaped only where JSON must; Literal: as is
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;

  static Value null() { return {}; }
  static Value of(bool b);
  static Value of(int64_t i);
  static Value of_unsigned(uint64_t u);
  static Value of(double d);
  static Value of(std::string s);
  static Value literal(std::string text);
  static Value array(std::vector<Value> items = {});
  static Value object(std::vector<std::pair<std::string, Value>> members = {});
  static Value from_json(const Json& json);

  // Last member of that key, or null.
  Value* member(const std::string& key);
  void set(const std::string& key, Value v);

  std::string dump() const;
  void dump_to(std::string& out) const;
};

inline size_t pick(Rng& rng, size_t n) {
  return std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}
inline bool chance(Rng& rng, double p) { return std::bernoulli_distribution(p)(rng); }

}  // namespace dw::faults
