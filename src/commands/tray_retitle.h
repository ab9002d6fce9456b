#pragma once
// Retitling a tray menu item from a command: the change is made on the main thread, and the
// command waits for it, but only until a deadline, so a busy main thread cannot hang it.

#include <chrono>
#include <string>
#include <string_view>

#include "commands/app_state.h"

namespace dw {

inline constexpr std::chrono::milliseconds kTrayRetitleTimeout{2000};

// An error of the change is ignored; a missed deadline is logged.
void retitle_tray_item(AppState& state, std::string_view item_id, std::string text);

}  // namespace dw
