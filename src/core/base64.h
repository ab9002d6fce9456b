#pragma once
// Base64 with the standard alphabet and "=" padding.

#include <optional>
#include <string>
#include <string_view>

namespace dw {

std::string base64_encode(std::string_view bytes);
// Strict: padded to a multiple of four, the standard alphabet only, no white space.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace dw
