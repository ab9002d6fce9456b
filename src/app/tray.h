#pragma once
// The tray icon "main" with its five-item menu, the handlers of the menu and the icon, and the
// global shortcut's handler. All handlers run on the main thread.

#include <string_view>

#include "app/tray_handles.h"
#include "commands/app_state.h"
#include "commands/tray_state.h"
#include "core/result.h"
#include "platform/platform.h"

namespace dw {

// Builds the menu and the icon and stores the item ids in the state; the shell's error else.
// Where the desktop shows no tray the program runs on without one, which is logged once.
Result<void> build_tray(AppState& state, const TrayLabels& labels);

void on_tray_menu_event(const TrayHandles& tray, std::string_view item_id);
void on_tray_icon_event(const TrayHandles& tray, const TrayIconEvent& event);
void on_global_shortcut(Platform& platform, ShortcutState state);

}  // namespace dw
