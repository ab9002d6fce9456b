#include "mutations.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace dw::faults {

namespace {

constexpr size_t kMaxPerKey = 16;

// A node of the argument tree: the value, and the record and member index holding it (none for
// array elements and the root).
struct Node {
  Value* value;
  Value* record;
  size_t index;
  std::string key;
};

void collect(Value& v, Value* record, size_t index, const std::string& key,
             std::vector<Node>& out) {
  out.push_back({&v, record, index, key});
  if (v.kind == Value::Kind::Object) {
    for (size_t i = 0; i < v.members.size(); ++i) {
      collect(v.members[i].second, &v, i, v.members[i].first, out);
    }
  } else if (v.kind == Value::Kind::Array) {
    for (Value& item : v.items) collect(item, nullptr, 0, key, out);
  }
}

Value extreme_integer(Rng& rng) {
  switch (pick(rng, 10)) {
    case 0:
      return Value::of(std::numeric_limits<int64_t>::min());
    case 1:
      return Value::of(std::numeric_limits<int64_t>::max());
    case 2:
      return Value::of_unsigned(std::numeric_limits<uint64_t>::max());
    case 3:
      return Value::of(int64_t{-1});
    case 4:
      return Value::of(int64_t{0});
    case 5:
      return Value::of(int64_t{4294967296});
    case 6:
      return Value::of(int64_t{2147483648});
    case 7:
      return Value::of(int64_t{-2147483649});
    case 8:
      return Value::literal("18446744073709551616");  // one past u64
    default:
      return Value::of(int64_t{9007199254740993});
  }
}

Value extreme_real(Rng& rng) {
  static const char* const kReals[] = {
      "1e308",  "-1e308", "1e999", "-1e999", "5e-324",
      "-0.0",   "0.5",    "1e-7",  "3.0e19", "-9.2233720368547758e18",
      "1.5e300"};
  return Value::literal(kReals[pick(rng, std::size(kReals))]);
}

// Bytes that are no UTF-8, or escapes that name no character.
Value bad_text(Rng& rng) {
  static const char* const kBytes[] = {"\xff\xfe",         "a\xc3", "\xed\xa0\x80", "\xc0\xaf",
                                       "\xf4\x90\x80\x80", "\x80",  "x\xe2\x82"};
  static const char* const kEscapes[] = {R"("\ud800")", R"("a\udc00b")", R"("\u0000")",
                                         R"("\ud83d\ude00\ud83d")", R"("\uDFFF\uD800")"};
  if (chance(rng, 0.5)) return Value::of(std::string(kBytes[pick(rng, std::size(kBytes))]));
  return Value::literal(kEscapes[pick(rng, std::size(kEscapes))]);
}

Value deep_nesting(Rng& rng) {
  static const size_t kDepths[] = {64, 1000, 20000, 200000};
  const size_t depth = kDepths[pick(rng, std::size(kDepths))];
  std::string text;
  if (chance(rng, 0.5)) {
    text.append(depth, '[');
    text.append(depth, ']');
  } else {
    for (size_t i = 0; i < depth; ++i) text += "{\"a\":";
    text += "1";
    text.append(depth, '}');
  }
  return Value::literal(std::move(text));
}

Value huge_text(Rng& rng) {
  static const size_t kSizes[] = {4096, 4096, 65536, 1 << 20};
  const size_t size = kSizes[pick(rng, std::size(kSizes))];
  std::string s(size, 'x');
  if (chance(rng, 0.5)) {
    for (size_t i = 0; i + 3 <= size; i += 3) s.replace(i, 3, "\xe6\x97\xa5");  // 日
  }
  return Value::of(std::move(s));
}

Value wrong_type(const Value& current, Rng& rng) {
  for (;;) {
    Value v;
    switch (pick(rng, 8)) {
      case 0:
        v = Value::null();
        break;
      case 1:
        v = Value::of(chance(rng, 0.5));
        break;
      case 2:
        v = Value::of(int64_t{7});
        break;
      case 3:
        v = Value::of(2.5);
        break;
      case 4:
        v = Value::of(std::string("text"));
        break;
      case 5:
        v = Value::array({Value::of(int64_t{1}), Value::of(std::string("a"))});
        break;
      case 6:
        v = Value::object({{"k", Value::of(int64_t{1})}});
        break;
      default:
        v = Value::array();
        break;
    }
    if (v.kind != current.kind) return v;
  }
}

Value random_scalar(Rng& rng) {
  switch (pick(rng, 5)) {
    case 0:
      return extreme_integer(rng);
    case 1:
      return Value::of(std::string(odd_date(rng)));
    case 2:
      return bad_text(rng);
    case 3:
      return Value::of(chance(rng, 0.5));
    default:
      return Value::of(std::string("fuzz"));
  }
}

// Known values in place of the learnt guesses, where the program has answered some.
void use_known_values(Value& v, const std::string& key, const ValuePool& pool, Rng& rng) {
  if (v.kind == Value::Kind::Object) {
    for (auto& [k, member] : v.members) use_known_values(member, k, pool, rng);
    return;
  }
  if (v.kind == Value::Kind::Array) return;
  if (!key.empty() && chance(rng, 0.7)) {
    if (const Value* known = pool.find(key, rng); known && known->kind == v.kind) v = *known;
  }
}

void mutate_once(Value& root, const ValuePool& pool, Rng& rng) {
  std::vector<Node> nodes;
  collect(root, nullptr, 0, "", nodes);
  // The root itself is changed only by the kinds that keep it an object.
  const Node& node = nodes.size() > 1 ? nodes[1 + pick(rng, nodes.size() - 1)] : nodes[0];
  Value& v = *node.value;
  switch (pick(rng, 12)) {
    case 0:
      if (node.record != nullptr) {
        v = wrong_type(v, rng);
        return;
      }
      break;
    case 1:  // a missing key or field
      if (node.record) {
        node.record->members.erase(node.record->members.begin() +
                                   static_cast<std::ptrdiff_t>(node.index));
        return;
      }
      break;
    case 2: {  // a repeated key, its value of any kind
      if (node.record) {
        const std::string key = node.key;
        Value again = chance(rng, 0.5) ? v : random_scalar(rng);
        node.record->members.emplace_back(key, std::move(again));
        return;
      }
      break;
    }
    case 3:
      if (node.record || node.value != &root) {
        v = extreme_integer(rng);
        return;
      }
      break;
    case 4:
      if (node.record || node.value != &root) {
        v = extreme_real(rng);
        return;
      }
      break;
    case 5:
      if (node.value != &root) {
        v = bad_text(rng);
        return;
      }
      break;
    case 6:
      if (node.value != &root) {
        v = deep_nesting(rng);
        return;
      }
      break;
    case 7:
      if (node.value != &root && chance(rng, 0.15)) {
        v = huge_text(rng);
        return;
      }
      break;
    case 8:
      if (node.value != &root) {
        v = Value::of(odd_date(rng));
        return;
      }
      break;
    case 9:
      if (v.kind == Value::Kind::Array) {
        // Elements like the ones answered, or odd ones.
        v.items.push_back(chance(rng, 0.5) ? random_scalar(rng) : Value::object());
        return;
      }
      break;
    default:
      break;
  }
  // A member the readers never asked for: an optional one, with luck.
  Value* record = v.kind == Value::Kind::Object ? &v : node.record ? node.record : &root;
  if (record->kind != Value::Kind::Object) return;
  if (const std::string* key = pool.any_key(rng)) {
    const Value* known = pool.find(*key, rng);
    record->members.emplace_back(*key, known && chance(rng, 0.5) ? *known : random_scalar(rng));
  }
}

}  // namespace

void ValuePool::learn_member(const std::string& key, const Json& value, int depth) {
  if (depth > 8) return;
  if (value.is_object()) {
    for (const auto& [k, v] : value.as_object()) learn_member(k, v, depth + 1);
    return;
  }
  if (value.is_array()) {
    for (size_t i = 0; i < value.as_array().size() && i < 8; ++i) {
      learn_member(key, value.as_array()[i], depth + 1);
    }
    return;
  }
  if (key.empty() || (value.is_string() && value.as_string().size() > 256)) return;
  auto [it, added] = by_key_.try_emplace(key);
  if (added) keys_.push_back(key);
  std::vector<Value>& values = it->second;
  Value v = Value::from_json(value);
  const std::string text = v.dump();
  if (std::any_of(values.begin(), values.end(), [&](const Value& x) { return x.dump() == text; })) {
    return;
  }
  if (values.size() < kMaxPerKey) {
    values.push_back(std::move(v));
  } else {
    values[text.size() % kMaxPerKey] = std::move(v);  // newer ids replace older ones
  }
}

void ValuePool::learn(const Json& reply) { learn_member("", reply, 0); }

const Value* ValuePool::find(const std::string& key, Rng& rng) const {
  auto it = by_key_.find(key);
  if (it == by_key_.end() || it->second.empty()) return nullptr;
  return &it->second[pick(rng, it->second.size())];
}

const std::string* ValuePool::any_key(Rng& rng) const {
  if (keys_.empty()) return nullptr;
  return &keys_[pick(rng, keys_.size())];
}

std::string odd_date(Rng& rng) {
  static const char* const kDates[] = {"2024-02-30",
                                       "2025-02-29",
                                       "2025-13-01",
                                       "2025-00-10",
                                       "0000-00-00",
                                       "0000-01-01",
                                       "9999-12-31",
                                       "1969-12-31",
                                       "-001-01-01",
                                       "2025-3-1",
                                       " 2025-03-01",
                                       "2025-03-01x",
                                       "not-a-date",
                                       "",
                                       "2025-03-01T24:00:00Z",
                                       "2025-03-01T09:00:00+25:00",
                                       "1600-01-01T00:00:00Z",
                                       "9999-12-31T23:59:59.999999999Z",
                                       "2262-04-12T00:00:00Z",
                                       "1677-09-21T00:00:00Z",
                                       "2025-02-29T09:00:00Z",
                                       "1970-01-01T00:00:00Z",
                                       "2025-03-01T09:00:60Z",
                                       "20250301",
                                       "2025-W09-6"};
  return kDates[pick(rng, std::size(kDates))];
}

Value mutated_arguments(const Value& valid, const ValuePool& pool, Rng& rng) {
  const size_t roll = pick(rng, 100);
  if (roll < 3) {
    static const char* const kNotObjects[] = {"[]", "null", "\"x\"", "1",       "{",
                                              "",   "{}}",  "[{}]",  "{\"a\"}", "tru"};
    return Value::literal(kNotObjects[pick(rng, std::size(kNotObjects))]);
  }
  Value args = valid;
  use_known_values(args, "", pool, rng);
  if (roll < 35) return args;  // valid, as far as the readers go
  const size_t changes = 1 + pick(rng, 3);
  for (size_t i = 0; i < changes; ++i) mutate_once(args, pool, rng);
  return args;
}

}  // namespace dw::faults
