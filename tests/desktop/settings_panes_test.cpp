// The settings panes the desktop has of its own, and what is asked where it has none.

#include "platform/linux/settings_panes.h"

#include <gtest/gtest.h>

#include "platform/linux/xdg_opener.h"
#include "scoped_env.h"

namespace dw::desktop {
namespace {

using Command = std::optional<std::vector<std::string>>;

TEST(SettingsPanes, GnomeAndKdeOpenTheirOwnPanesOthersHaveNone) {
  struct Case {
    const char* desktop;
    SettingsPane pane;
    Command command;
  };
  using V = std::vector<std::string>;
  const Case cases[] = {
      {"GNOME", SettingsPane::kAccessibility, V{"gnome-control-center", "universal-access"}},
      {"GNOME", SettingsPane::kNotifications, V{"gnome-control-center", "notifications"}},
      {"ubuntu:GNOME", SettingsPane::kAccessibility, V{"gnome-control-center", "universal-access"}},
      {"KDE", SettingsPane::kAccessibility, V{"systemsettings", "kcm_access"}},
      {"KDE", SettingsPane::kNotifications, V{"systemsettings", "kcm_notifications"}},
      {"XFCE", SettingsPane::kAccessibility, std::nullopt},
      {"GNOME-Flashback", SettingsPane::kNotifications, std::nullopt},  // whole names only
      {"", SettingsPane::kAccessibility, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_pane_command(c.desktop, c.pane), c.command) << c.desktop;
  }
}

TEST(SettingsPanes, NoPaneOrNoSettingsProgramAnswersAFailure) {
  XdgOpener opener;
  {
    testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "openbox");
    EXPECT_FALSE(opener.open_settings_pane(SettingsPane::kAccessibility).ok());
  }
  {
    // A GNOME session whose settings program is not installed here.
    testing::ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    testing::ScopedEnv path("PATH", "/nonexistent");
    EXPECT_FALSE(opener.open_settings_pane(SettingsPane::kNotifications).ok());
  }
}

}  // namespace
}  // namespace dw::desktop
