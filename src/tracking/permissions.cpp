#include "tracking/permissions.h"

#include "core/log.h"
#include "core/log_targets.h"

namespace dw {

Json to_json(const PermissionStatus& status) {
  Json out = Json::object();
  out.add("accessibility", status.accessibility);
  out.add("screen_recording", status.screen_recording);
  out.add("auto_start", status.auto_start);
  out.add("platform", status.platform);
  out.add("message", status.message);
  return out;
}

PermissionStatus get_permission_status(Platform& platform) {
  PermissionStatus status;
  status.accessibility = platform.accessibility().accessibility_trusted();
  status.platform = std::string(kPermissionPlatform);
  status.message =
      std::string(status.accessibility ? kPermissionsGrantedMessage : kAccessibilityGuidance);
  return status;
}

bool request_accessibility_prompt(Platform& platform) {
  const bool trusted = platform.accessibility().request_accessibility_trust();
  log::info(kPermissionsLogTarget, "x11_display_reachable (prompt=true): {}", trusted);
  return trusted;
}

bool request_accessibility_permission(Platform& platform) {
  platform.accessibility().enable_assistive_technologies();
  return request_accessibility_prompt(platform);
}

bool open_settings_pane(Platform& platform, SettingsPane pane) {
  return platform.opener().open_settings_pane(pane).ok();
}

}  // namespace dw
