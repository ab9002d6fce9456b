#pragma once
// How the tracker's log lines show optional values: None, or Some("text") / Some(42).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dw {

// The text between double quotes, with quotes, backslashes and control characters escaped.
std::string quoted_for_log(std::string_view text);
std::string optional_for_log(const std::optional<std::string>& text);
std::string optional_for_log(std::optional<int64_t> number);

}  // namespace dw
