#pragma once
// The web browsers whose page the tracker reads: a front application is one when its lower-cased
// name is one of these exactly.

#include <string_view>

namespace dw {

bool is_browser_name(std::string_view lower_name);

}  // namespace dw
