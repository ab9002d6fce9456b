#include "app/startup_services.h"

namespace dw {

// Steps whose subsystems are not built yet do nothing here until they are.
StartupServices default_startup_services() {
  StartupServices s;
  s.accessibility_granted = [](AppState& state) {
    return state.platform.accessibility().accessibility_trusted();
  };
  s.request_accessibility_prompt = [](AppState& state) {
    return state.platform.accessibility().request_accessibility_trust();
  };
  s.build_tray = [](AppState&, const TrayLabels&) { return ok(); };  // tray not built yet
  s.spawn_tray_title_task = [](AppState&) {};                        // tray not built yet
  s.on_global_shortcut = [](AppState&, ShortcutState) {};            // tray not built yet
  s.cancel_stale_focus_sessions = [](Database&) { return ok(); };    // focus not built yet
  s.start_tracker = [](Tracker&) {};                                 // tracking not built yet
  s.spawn_tracking_loop = [](AppState&) {};                          // tracking not built yet
  return s;
}

}  // namespace dw
