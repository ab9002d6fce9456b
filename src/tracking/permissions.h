#pragma once
// Whether the desktop lets the program read other applications' windows, the report the page
// shows about it, and the settings panes the page can open.

#include <string>
#include <string_view>

#include "core/json.h"
#include "platform/platform.h"

namespace dw {

inline constexpr std::string_view kPermissionsGrantedMessage = "所有必需权限已授予";
inline constexpr std::string_view kAccessibilityGuidance =
    "Dayweaver 需要辅助功能权限来追踪您的应用使用时间。请在「系统设置 → 隐私与安全性 → "
    "辅助功能」中启用。";
inline constexpr std::string_view kPermissionPlatform = "linux";

inline constexpr std::string_view kAccessibilitySettingsPane =
    "x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility";
inline constexpr std::string_view kNotificationSettingsPane =
    "x-apple.systempreferences:com.apple.preference.notifications";

struct PermissionStatus {
  bool accessibility = false;
  bool screen_recording = false;  // never checked
  bool auto_start = false;        // the autostart service is not asked
  std::string platform;
  std::string message;  // also the tracking commands' error text when access is missing
};

// snake_case keys, in field order.
Json to_json(const PermissionStatus& status);

// Asks the desktop without showing anything.
PermissionStatus get_permission_status(Platform& platform);
// Lets the desktop ask the user; returns at once with the state as it is now.
bool request_accessibility_prompt(Platform& platform);
// Opens a settings pane without waiting; false only when it cannot be started.
bool open_settings_pane(Platform& platform, std::string_view pane);

}  // namespace dw
