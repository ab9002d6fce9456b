#pragma once
// One exit marker record, its two file forms (pretty "last-exit.json", compact history line)
// and the reader of the previous run's record.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/signal_safe.h"

namespace dw {

inline constexpr std::string_view kStatusRunning = "running";
inline constexpr std::string_view kStatusNormalExit = "normal_exit";
inline constexpr std::string_view kStatusErrorExit = "error_exit";

struct ExitStatus {
  std::string status;
  uint32_t pid = 0;
  std::string updated_at;
  std::optional<std::string> started_at;
  std::optional<int32_t> exit_code;
  std::optional<std::string> error_code;
  std::optional<std::string> detail;
};

// The same record over borrowed text, for writers that may not allocate.
struct ExitStatusView {
  std::string_view status;
  uint32_t pid = 0;
  std::string_view updated_at;
  std::optional<std::string_view> started_at;
  std::optional<int32_t> exit_code;
  std::optional<std::string_view> error_code;
  std::optional<std::string_view> detail;
};

ExitStatusView view_of(const ExitStatus& status);

// Every key always present, in field order; absent values as null. Pretty: one member per line
// indented by two spaces. No line feed at the end.
template <class Out>
void append_exit_status_json(Out& out, const ExitStatusView& s, bool pretty) {
  const std::string_view open = pretty ? "{\n  " : "{";
  const std::string_view sep = pretty ? ",\n  " : ",";
  const std::string_view colon = pretty ? ": " : ":";
  auto key = [&](std::string_view k, bool first) {
    out.append(first ? open : sep);
    sigsafe::append_json_string(out, k);
    out.append(colon);
  };
  auto text = [&](const std::optional<std::string_view>& v) {
    if (v) {
      sigsafe::append_json_string(out, *v);
    } else {
      out.append(std::string_view("null"));
    }
  };
  auto number = [&](int64_t v) {
    char digits[24];
    sigsafe::Buffer b(digits, sizeof digits);
    b.append_int(v);
    out.append(b.view());
  };
  key("status", true);
  sigsafe::append_json_string(out, s.status);
  key("pid", false);
  number(s.pid);
  key("updated_at", false);
  sigsafe::append_json_string(out, s.updated_at);
  key("started_at", false);
  text(s.started_at);
  key("exit_code", false);
  if (s.exit_code) {
    number(*s.exit_code);
  } else {
    out.append(std::string_view("null"));
  }
  key("error_code", false);
  text(s.error_code);
  key("detail", false);
  text(s.detail);
  out.append(std::string_view(pretty ? "\n}" : "}"));
}

std::string exit_status_pretty(const ExitStatus& status);
std::string exit_status_compact(const ExitStatus& status);

// A whole "last-exit.json" text as one record: an object (unknown keys ignored, no key twice,
// status/pid/updated_at required) or an array of the seven values in order. None when it is
// anything else, not UTF-8, or has more than white space after the value.
std::optional<ExitStatus> parse_exit_status(std::string_view text);

// The current UTC time as the records write it (…+00:00).
std::string exit_time_now();

}  // namespace dw
