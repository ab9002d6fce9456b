#pragma once
// Matching a stored enumeration text against its names. A text that matches no name is not an
// error: each field falls back to a fixed value of its own.

#include <optional>
#include <span>
#include <string_view>

namespace dw {

// Exact comparison with the names.
std::optional<size_t> match_enum_exact(std::string_view text,
                                       std::span<const std::string_view> names);
// The text put between double quotes and read as a JSON string, then compared (so an escape
// sequence is matched after unescaping, and a bare quote or backslash matches nothing).
std::optional<size_t> match_enum_json(std::string_view text,
                                      std::span<const std::string_view> names);

}  // namespace dw
