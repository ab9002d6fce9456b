#pragma once
// Hostile variants of valid arguments: wrong types, missing and repeated keys, extreme numbers,
// bytes that are no UTF-8, deep nesting, huge texts and impossible dates.

#include <map>
#include <string>
#include <vector>

#include "core/json.h"
#include "fuzz_value.h"

namespace dw::faults {

// Values the program answered with, by key (ids above all), so that arguments name things that
// exist.
class ValuePool {
 public:
  void learn(const Json& reply);
  // A value once answered under `key`, or null when none was.
  const Value* find(const std::string& key, Rng& rng) const;
  // Any key seen, for members the readers never asked for (the optional ones).
  const std::string* any_key(Rng& rng) const;

 private:
  void learn_member(const std::string& key, const Json& value, int depth);
  std::map<std::string, std::vector<Value>> by_key_;
  std::vector<std::string> keys_;
};

// Mostly `valid` with known values swapped in, or with one to three hostile changes; now and then
// no object at all (a literal text).
Value mutated_arguments(const Value& valid, const ValuePool& pool, Rng& rng);

// An impossible or edge date or instant text.
std::string odd_date(Rng& rng);

}  // namespace dw::faults
