#include "app/startup_services.h"

#include "app/tray.h"
#include "app/tray_title.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "tracking/focus_sessions.h"
#include "tracking/permissions.h"
#include "tracking/tracker_control.h"
#include "tracking/tracking_loop.h"

namespace dw {

StartupServices default_startup_services() {
  StartupServices s;
  s.accessibility_granted = [](AppState& state) {
    return get_permission_status(state.platform).accessibility;
  };
  s.request_accessibility_prompt = [](AppState& state) {
    return request_accessibility_prompt(state.platform);
  };
  s.build_tray = [](AppState& state, const TrayLabels& labels) {
    return build_tray(state, labels);
  };
  s.spawn_tray_title_task = [](AppState& state) {
    auto started = state.tasks.spawn_long_lived("tray-title",
                                                [tray = tray_handles(state)](std::stop_token stop) {
                                                  refresh_tray_title_task(std::move(stop), tray);
                                                });
    if (!started.ok()) log::warn(kShellLogTarget, "tray title task: {}", started.error());
  };
  s.on_global_shortcut = [](AppState& state, ShortcutState pressed) {
    on_global_shortcut(state.platform, pressed);
  };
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
