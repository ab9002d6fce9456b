#pragma once
// The program's 112 command names. Matching allocates nothing: it looks only at the names of the
// caller's length, byte for byte.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace dw {

inline constexpr size_t kCommandCount = 112;

// The position of `name` among the command names, or none (case and every byte count).
std::optional<size_t> command_index(std::string_view name);
std::span<const std::string_view> command_names();

}  // namespace dw
