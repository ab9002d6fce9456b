#pragma once
#include <string_view>

namespace dw {

// The stored form of an enumeration value from its JSON string text: every leading and trailing
// '"' removed, nothing else.
std::string_view trim_double_quotes(std::string_view text);

}  // namespace dw
