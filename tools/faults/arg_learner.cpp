#include "arg_learner.h"

#include <optional>
#include <vector>

#include "core/ascii_lower.h"

namespace dw::faults {

namespace {

using Path = std::vector<std::string>;

constexpr std::string_view kDay = "2025-03-01";
constexpr std::string_view kInstant = "2025-03-01T09:00:00Z";
constexpr int kMaxCalls = 64;

bool contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

Value* at(Value& root, const Path& path) {
  Value* v = &root;
  for (const std::string& key : path) {
    if (v->kind != Value::Kind::Object) return nullptr;
    v = v->member(key);
    if (!v) return nullptr;
  }
  return v;
}

struct ArgError {
  std::string key;
  std::string reason;
};

// "invalid args `K` for command `C`: REASON"
std::optional<ArgError> read_arg_error(std::string_view error) {
  constexpr std::string_view kHead = "invalid args `";
  if (!error.starts_with(kHead)) return std::nullopt;
  const size_t key_end = error.find("` for command `", kHead.size());
  if (key_end == std::string_view::npos) return std::nullopt;
  const size_t reason_at = error.find("`: ", key_end + 14);
  if (reason_at == std::string_view::npos) return std::nullopt;
  return ArgError{std::string(error.substr(kHead.size(), key_end - kHead.size())),
                  std::string(error.substr(reason_at + 3))};
}

// The first name a reader of an enumeration offers.
std::optional<std::string> first_variant(std::string_view reason) {
  for (std::string_view lead : {"expected one of `", "expected `"}) {
    const size_t at = reason.find(lead);
    if (at == std::string_view::npos) continue;
    const size_t from = at + lead.size();
    const size_t end = reason.find('`', from);
    if (end == std::string_view::npos) return std::nullopt;
    return std::string(reason.substr(from, end - from));
  }
  return std::nullopt;
}

bool is_date_reason(std::string_view reason) {
  return reason == "input contains invalid characters" || reason == "premature end of input" ||
         reason == "trailing input" || reason == "input is out of range" ||
         contains(reason, "input is not enough") || contains(reason, "no possible date");
}

// A value of the type the reason expects, or none when it names nothing known.
std::optional<Value> value_for(std::string_view reason, std::string_view key,
                               const Value& current) {
  if (contains(reason, "unknown variant")) {
    if (auto name = first_variant(reason)) return Value::of(*name);
    return std::nullopt;
  }
  if (is_date_reason(reason)) {
    const bool was_day = current.kind == Value::Kind::String && current.text == kDay;
    return Value::of(std::string(was_day ? kInstant : kDay));
  }
  const size_t at = reason.rfind("expected ");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string_view expected = reason.substr(at + 9);
  if (expected.starts_with("a string")) return text_for_key(key);
  if (expected.starts_with("a boolean")) return Value::of(true);
  if (expected.starts_with("a sequence")) return Value::array();
  if (expected.starts_with("struct ") || expected.starts_with("a map")) return Value::object();
  if (expected.starts_with("a formatted date and time")) return Value::of(std::string(kInstant));
  if (expected.starts_with("f32") || expected.starts_with("f64")) return Value::of(1.5);
  for (std::string_view integer :
       {"i8", "i16", "i32", "i64", "u8", "u16", "u32", "u64", "usize", "isize"}) {
    if (expected.starts_with(integer)) return Value::of(int64_t{1});
  }
  return std::nullopt;
}

}  // namespace

Value text_for_key(std::string_view key) {
  const std::string lower = ascii_lower(key);
  if (contains(lower, "date") || lower == "day" || lower.ends_with("day")) {
    return Value::of(std::string(kDay));
  }
  if (key.ends_with("At") || contains(lower, "time") || contains(lower, "since")) {
    return Value::of(std::string(kInstant));
  }
  if (contains(lower, "url")) return Value::of(std::string("https://example.com/page"));
  if (contains(lower, "path") || contains(lower, "dir") || contains(lower, "file") ||
      contains(lower, "dest")) {
    return Value::of(std::string("fuzz-out/copy.db"));
  }
  if (contains(lower, "color")) return Value::of(std::string("#3366cc"));
  if (contains(lower, "domain")) return Value::of(std::string("example.com"));
  if (contains(lower, "month")) return Value::of(std::string("2025-03"));
  if (contains(lower, "status")) return Value::of(std::string("completed"));
  return Value::of(std::string("fuzz"));
}

Learnt learn_arguments(std::string_view name, const CallCommand& call) {
  Learnt out;
  out.args = Value::object();
  Path current;            // the value put in last
  std::vector<Path> open;  // records being filled, outermost first
  std::optional<std::pair<Path, std::string>> last_missing;
  std::string last_error;
  while (out.calls < kMaxCalls) {
    auto reply = call(name, out.args.dump());
    ++out.calls;
    if (reply.ok()) {
      out.complete = true;
      return out;
    }
    const std::string& error = reply.error();
    auto arg = read_arg_error(error);
    if (!arg) {
      out.complete = true;  // the readers took the arguments; their content was refused
      return out;
    }
    if (error == last_error) return out;  // no progress
    last_error = error;

    if (arg->reason.starts_with("command ") && contains(arg->reason, "missing required key")) {
      out.args.set(arg->key, Value::null());
      current = {arg->key};
      open.clear();
      last_missing.reset();
      continue;
    }
    if (arg->reason.starts_with("missing field `")) {
      const std::string field = arg->reason.substr(15, arg->reason.find('`', 15) - 15);
      if (open.empty() || open.front().front() != arg->key) open = {{arg->key}};
      if (last_missing && last_missing->first == open.back() && last_missing->second == field) {
        // The innermost record was complete: the field belongs to the one around it.
        Value* inner = at(out.args, open.back());
        if (inner) std::erase_if(inner->members, [&](const auto& m) { return m.first == field; });
        open.pop_back();
        if (open.empty()) return out;
      }
      Value* record = at(out.args, open.back());
      if (!record) return out;
      if (record->kind != Value::Kind::Object) *record = Value::object();
      record->set(field, Value::null());
      current = open.back();
      current.push_back(field);
      last_missing = {open.back(), field};
      continue;
    }
    if (current.empty() || current.front() != arg->key) current = {arg->key};
    Value* target = at(out.args, current);
    if (!target) return out;
    auto next = value_for(arg->reason, current.back(), *target);
    if (!next || next->dump() == target->dump()) return out;
    *target = std::move(*next);
    if (target->kind == Value::Kind::Object) {
      if (open.empty() || open.front().front() != arg->key) open.clear();
      open.push_back(current);
    }
  }
  return out;
}

}  // namespace dw::faults
