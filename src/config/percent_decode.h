#pragma once
// The %XX escapes of a URL path.

#include <optional>
#include <string>
#include <string_view>

namespace dw {

// Each "%" and two hexadecimal digits (either case) becomes that byte; absent when a "%" is not
// followed by two of them.
std::optional<std::string> percent_decode(std::string_view text);

}  // namespace dw
