// The settings panes the desktop has of its own, and what is asked where it has none.

#include "platform/linux/settings_panes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/linux/xdg_opener.h"
#include "scoped_env.h"
#include "support/temp_dir.h"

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

TEST(XdgOpenerTarget, ATargetThatADashOrANulWouldChangeIsNotOpened) {
  testing::TempDir dir;
  const std::filesystem::path opener_script = dir.path() / "xdg-open";
  std::ofstream(opener_script) << "#!/bin/sh\necho \"$1\" >> '" << (dir.path() / "opened").string()
                               << "'\n";
  std::filesystem::permissions(opener_script, std::filesystem::perms::owner_all);
  testing::ScopedEnv path("PATH", dir.path().string());
  XdgOpener opener;
  using namespace std::string_literals;
  for (const std::string& target : {"-a"s, ""s, "https://a.example/\0x"s, "\0/etc/passwd"s}) {
    EXPECT_FALSE(opener.open_target(target).ok()) << target;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "opened"));
}

}  // namespace
}  // namespace dw::desktop
