#pragma once
// Lower-casing that covers all of Unicode, not only ASCII.

#include <string>
#include <string_view>

namespace dw {

// Each code point through the Unicode lower-case mapping; bytes that are not UTF-8 stay as
// they are.
std::string unicode_lower(std::string_view text);

}  // namespace dw
