#include "platform/linux/settings_panes.h"

namespace dw::desktop {

namespace {

bool names(std::string_view desktops, std::string_view wanted) {
  for (;;) {
    const size_t colon = desktops.find(':');
    if (desktops.substr(0, colon) == wanted) return true;
    if (colon == std::string_view::npos) return false;
    desktops.remove_prefix(colon + 1);
  }
}

}  // namespace

std::optional<std::vector<std::string>> settings_pane_command(std::string_view current_desktop,
                                                              SettingsPane pane) {
  const bool accessibility = pane == SettingsPane::kAccessibility;
  if (names(current_desktop, "GNOME")) {
    return std::vector<std::string>{"gnome-control-center",
                                    accessibility ? "universal-access" : "notifications"};
  }
  if (names(current_desktop, "KDE")) {
    return std::vector<std::string>{"systemsettings",
                                    accessibility ? "kcm_access" : "kcm_notifications"};
  }
  return std::nullopt;
}

}  // namespace dw::desktop
