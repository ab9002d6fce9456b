#include "app/startup_services.h"

#include "tracking/focus_sessions.h"
#include "tracking/permissions.h"
#include "tracking/tracker_control.h"
#include "tracking/tracking_loop.h"

namespace dw {

// Steps whose subsystems are not built yet do nothing here until they are.
StartupServices default_startup_services() {
  StartupServices s;
  s.accessibility_granted = [](AppState& state) {
    return get_permission_status(state.platform).accessibility;
  };
  s.request_accessibility_prompt = [](AppState& state) {
    return request_accessibility_prompt(state.platform);
  };
  s.build_tray = [](AppState&, const TrayLabels&) { return ok(); };  // tray not built yet
  s.spawn_tray_title_task = [](AppState&) {};                        // tray not built yet
  s.on_global_shortcut = [](AppState&, ShortcutState) {};            // tray not built yet
  s.cancel_stale_focus_sessions = [](Database& db, const Clock& clock) {
    return cancel_stale_focus_sessions(db, clock);
  };
  s.start_tracker = [](Tracker& tracker) { start_tracker(tracker); };
  s.spawn_tracking_loop = [](AppState& state) {
    spawn_tracking_loop(state.tasks, state.tracker, state.tracking_loop_started);
  };
  return s;
}

}  // namespace dw
