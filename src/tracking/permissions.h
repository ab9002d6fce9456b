#pragma once
// Whether the desktop lets the program read other applications' windows, the report the page
// shows about it, and the settings panes the page can open.

#include <string>
#include <string_view>

#include "core/json.h"
#include "platform/platform.h"

namespace dw {

inline constexpr std::string_view kPermissionsGrantedMessage = "所有必需权限已授予";
// Other applications' windows can be read only in an X11 session (not under Wayland).
inline constexpr std::string_view kAccessibilityGuidance =
    "Dayweaver 需要 X11 会话来读取前台窗口，追踪您的应用使用时间。请注销后在登录界面选择 X11 "
    "会话（如「GNOME on Xorg」或「Plasma (X11)」）再登录。";
inline constexpr std::string_view kPermissionPlatform = "linux";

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
// The user's request: also switches on the desktop's accessibility interface, which browsers
// need before they tell the address of their page. Answers as request_accessibility_prompt.
bool request_accessibility_permission(Platform& platform);
// Opens the desktop's own settings pane without waiting; false when the desktop has none or it
// cannot be started.
bool open_settings_pane(Platform& platform, SettingsPane pane);

}  // namespace dw
