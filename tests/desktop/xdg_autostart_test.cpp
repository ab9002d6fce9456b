#include "platform/linux/xdg_autostart.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

#include "desktop/scoped_env.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

TEST(DesktopExecArgument, QuotesAndEscapesAsTheEntryFormatNeeds) {
  struct Case {
    const char* argument;
    const char* written;
  };
  const Case cases[] = {
      {"/usr/bin/dayweaver", "/usr/bin/dayweaver"},
      {"--minimized", "--minimized"},
      {"/opt/My App/dayweaver", "\"/opt/My App/dayweaver\""},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},    // quote: \" then every backslash doubled
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},  // backslash: four in the file
      {"/opt/$HOME", "\"/opt/\\\\$HOME\""},
      {"/opt/100%", "/opt/100%%"},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    auto written = desktop_exec_argument(c.argument);
    ASSERT_TRUE(written.ok()) << c.argument;
    EXPECT_EQ(*written, c.written) << c.argument;
  }
  EXPECT_FALSE(desktop_exec_argument("/opt/a\nb").ok());
  EXPECT_FALSE(desktop_exec_argument("/opt/a\tb").ok());
}

TEST(XdgAutostart, EnableWritesAnEntryThatStartsThisProgramHiddenAndDisableRemovesIt) {
  testing::TempDir dir;
  testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  XdgAutostart autostart({"--minimized"});
  auto path = XdgAutostart::entry_path();
  ASSERT_TRUE(path.ok());
  EXPECT_EQ(*path, dir.path() / "autostart/com.dayweaver.desktop.desktop");

  EXPECT_FALSE(*autostart.autostart_enabled());
  ASSERT_TRUE(autostart.enable_autostart().ok());
  EXPECT_TRUE(*autostart.autostart_enabled());
  std::ifstream in(*path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  const std::string exec = *desktop_exec_argument(std::string(self, n));
  EXPECT_NE(text.find("[Desktop Entry]\nType=Application\nName=Dayweaver\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=" + exec + " --minimized\n"), std::string::npos) << text;
  EXPECT_FALSE(std::filesystem::exists(path->string() + ".tmp"));

  ASSERT_TRUE(autostart.enable_autostart().ok());  // again: replaced, still one entry
  ASSERT_TRUE(autostart.disable_autostart().ok());
  EXPECT_FALSE(*autostart.autostart_enabled());
  EXPECT_TRUE(autostart.disable_autostart().ok());  // nothing left to remove is no error
}

TEST(XdgAutostart, AnEntryTheDesktopSwitchedOffIsNotEnabledUntilEnabledAgain) {
  testing::TempDir dir;
  testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
  XdgAutostart autostart({"--minimized"});
  const std::filesystem::path path = *XdgAutostart::entry_path();
  std::filesystem::create_directories(path.parent_path());
  struct Case {
    const char* added;  // after the program's own keys
    bool enabled;
  };
  const Case cases[] = {
      {"", true},
      {"Hidden=true\n", false},
      {"Hidden=false\n", true},
      {"X-GNOME-Autostart-enabled=false\n", false},
      {"X-GNOME-Autostart-enabled=true\nHidden=true\n", false},
      {"Hidden=maybe\n", true},  // not a boolean: the key is not read
      {"[Desktop Action x]\nHidden=true\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    std::ofstream(path) << "[Desktop Entry]\nType=Application\nName=Dayweaver\nExec=dayweaver\n"
                        << c.added;
    EXPECT_EQ(*autostart.autostart_enabled(), c.enabled);
  }
  std::ofstream(path) << "not a desktop entry\n";
  EXPECT_FALSE(*autostart.autostart_enabled());

  std::ofstream(path) << "[Desktop Entry]\nExec=dayweaver\nHidden=true\n";
  ASSERT_TRUE(autostart.enable_autostart().ok());
  EXPECT_TRUE(*autostart.autostart_enabled());
}

TEST(XdgAutostart, AFolderThatCannotBeMadeIsAnError) {
  testing::TempDir dir;
  std::ofstream(dir.path() / "file") << "x";
  testing::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "file").string());
  XdgAutostart autostart({"--minimized"});
  auto enabled = autostart.enable_autostart();
  ASSERT_FALSE(enabled.ok());
  EXPECT_NE(enabled.error().find("autostart"), std::string::npos) << enabled.error();
}

}  // namespace
}  // namespace dw::desktop
