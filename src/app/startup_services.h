#pragma once
// What start-up calls in the subsystems around it, as replaceable parts: tests check the order
// of the start-up steps with recording stand-ins, and each subsystem plugs its own function in
// default_startup_services() when it is built.

#include <functional>
#include <string_view>

#include "commands/app_state.h"
#include "commands/tray_state.h"
#include "core/result.h"
#include "platform/platform.h"
#include "storage/database.h"
#include "tracking/tracker.h"

namespace dw {

inline constexpr std::string_view kGlobalShortcut = "Super+Shift+F";

struct StartupServices {
  // Permission checks: the trust state without a prompt, and the request that shows one.
  std::function<bool(AppState&)> accessibility_granted;
  std::function<bool(AppState&)> request_accessibility_prompt;
  // Tray: build the icon and menu from the labels; start the title task; the shortcut handler.
  std::function<Result<void>(AppState&, const TrayLabels&)> build_tray;
  std::function<void(AppState&)> spawn_tray_title_task;
  std::function<void(AppState&, ShortcutState)> on_global_shortcut;
  // Focus sessions left active long after their end.
  std::function<Result<void>(Database&, const Clock&)> cancel_stale_focus_sessions;
  // Tracking: start the tracker (its lock held by the caller) and spawn the loop.
  std::function<void(Tracker&)> start_tracker;
  std::function<void(AppState&)> spawn_tracking_loop;
};

StartupServices default_startup_services();

}  // namespace dw
