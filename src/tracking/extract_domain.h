#pragma once
// The lower-case host name in a URL, or in whatever text an address field holds.

#include <optional>
#include <string>
#include <string_view>

namespace dw {

// Absent for file URLs and for hosts without a dot other than localhost; a leading "www." is
// dropped. "ftp://www./" gives the empty text.
std::optional<std::string> extract_domain(std::string_view text);

}  // namespace dw
