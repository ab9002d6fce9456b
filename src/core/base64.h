#pragma once
// Base64 with the standard alphabet and "=" padding.

#include <string>
#include <string_view>

namespace dw {

std::string base64_encode(std::string_view bytes);

}  // namespace dw
