#pragma once
// The label of the program's one window: the tray, the shortcut, the run events and the
// distraction interception find it by this name.

#include <string_view>

namespace dw {

inline constexpr std::string_view kMainWindowLabel = "main";

}  // namespace dw
