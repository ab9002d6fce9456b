#pragma once
// The tracking and permission commands: start_tracking, stop_tracking, toggle_tracking,
// get_tracking_status, get_idle_time, refresh_app_icon, refresh_missing_icons,
// check_permissions, request_accessibility_permission, open_permission_settings,
// open_notification_settings.

#include "commands/command.h"

namespace dw {

void register_tracking_commands(CommandTable& table);

}  // namespace dw
