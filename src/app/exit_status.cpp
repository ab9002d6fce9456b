#include "app/exit_status.h"

#include <array>
#include <limits>

#include "core/json.h"

namespace dw {

namespace {

struct StringOut {
  std::string& s;
  void append(std::string_view v) { s.append(v); }
  void append(char c) { s.push_back(c); }
};

bool read_text(const Json& v, std::string& out) {
  if (!v.is_string()) return false;
  out = v.as_string();
  return true;
}

bool read_optional_text(const Json& v, std::optional<std::string>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) return false;
  out = v.as_string();
  return true;
}

bool read_pid(const Json& v, uint32_t& out) {
  if (v.is_int() && v.as_int() >= 0 && v.as_int() <= std::numeric_limits<uint32_t>::max()) {
    out = static_cast<uint32_t>(v.as_int());
    return true;
  }
  if (v.is_uint() && v.as_uint() <= std::numeric_limits<uint32_t>::max()) {
    out = static_cast<uint32_t>(v.as_uint());
    return true;
  }
  return false;
}

bool read_exit_code(const Json& v, std::optional<int32_t>& out) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (v.is_int() && v.as_int() >= std::numeric_limits<int32_t>::min() &&
      v.as_int() <= std::numeric_limits<int32_t>::max()) {
    out = static_cast<int32_t>(v.as_int());
    return true;
  }
  return false;  // a UInt is beyond i64, so beyond i32 too
}

constexpr std::array<std::string_view, 7> kKeys = {
    "status", "pid", "updated_at", "started_at", "exit_code", "error_code", "detail"};

bool read_field(size_t index, const Json& v, ExitStatus& s) {
  switch (index) {
    case 0:
      return read_text(v, s.status);
    case 1:
      return read_pid(v, s.pid);
    case 2:
      return read_text(v, s.updated_at);
    case 3:
      return read_optional_text(v, s.started_at);
    case 4:
      return read_exit_code(v, s.exit_code);
    case 5:
      return read_optional_text(v, s.error_code);
    case 6:
      return read_optional_text(v, s.detail);
  }
  return false;
}

}  // namespace

ExitStatusView view_of(const ExitStatus& s) {
  ExitStatusView v;
  v.status = s.status;
  v.pid = s.pid;
  v.updated_at = s.updated_at;
  if (s.started_at) v.started_at = *s.started_at;
  v.exit_code = s.exit_code;
  if (s.error_code) v.error_code = *s.error_code;
  if (s.detail) v.detail = *s.detail;
  return v;
}

std::string exit_status_pretty(const ExitStatus& status) {
  std::string out;
  StringOut o{out};
  append_exit_status_json(o, view_of(status), true);
  return out;
}

std::string exit_status_compact(const ExitStatus& status) {
  std::string out;
  StringOut o{out};
  append_exit_status_json(o, view_of(status), false);
  return out;
}

std::optional<ExitStatus> parse_exit_status(std::string_view text) {
  if (sanitize_utf8(text) != text) return std::nullopt;
  auto parsed = parse_json(text);
  if (!parsed.ok()) return std::nullopt;
  ExitStatus s;
  if (parsed->is_array()) {
    const Json::Array& items = parsed->as_array();
    if (items.size() != kKeys.size()) return std::nullopt;
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (!read_field(i, items[i], s)) return std::nullopt;
    }
    return s;
  }
  if (!parsed->is_object()) return std::nullopt;
  std::array<bool, kKeys.size()> seen{};
  for (const auto& [key, value] : parsed->as_object()) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
      if (key != kKeys[i]) continue;
      if (seen[i] || !read_field(i, value, s)) return std::nullopt;
      seen[i] = true;
    }
  }
  if (!seen[0] || !seen[1] || !seen[2]) return std::nullopt;
  return s;
}

std::string exit_time_now() {
  sigsafe::FixedBuffer<64> out;
  int64_t seconds = 0;
  uint32_t nanos = 0;
  sigsafe::now_utc(seconds, nanos);
  sigsafe::append_rfc3339_utc(out, seconds, nanos);
  return std::string(out.view());
}

}  // namespace dw
