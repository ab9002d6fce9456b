#pragma once
// The desktop's own settings panes for accessibility and notifications: GNOME's and KDE's
// settings programs take the pane as their argument. Other desktops have no pane to open.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace dw::desktop {

// The command that opens `pane` on the desktop named by XDG_CURRENT_DESKTOP (a colon-separated
// list such as "ubuntu:GNOME"); none when the desktop is not known to have one.
std::optional<std::vector<std::string>> settings_pane_command(std::string_view current_desktop,
                                                              SettingsPane pane);

}  // namespace dw::desktop
