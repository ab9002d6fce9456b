#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "desktop/scoped_env.h"
#include "platform/linux/desktop_entries.h"
#include "platform/linux/x11_front_apps.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

DesktopEntryIndex sample_index() {
  return DesktopEntryIndex({
      {"debian-xterm.desktop", "XTerm", "XTerm", "xterm"},
      {"debian-uxterm.desktop", "UXTerm", "UXTerm", "uxterm"},
      {"org.gnome.Terminal.desktop", "Terminal", "", "gnome-terminal"},
      {"code.desktop", "Visual Studio Code", "", "/usr/share/code/code"},
      {"tool.desktop", "Some Tool", "", "env"},
      {"first.desktop", "First", "Shared", "first"},
      {"second.desktop", "Second", "Shared", "second"},
  });
}

TEST(DesktopEntryIndex, MatchesByWmClassThenIdThenProgram) {
  const DesktopEntryIndex index = sample_index();
  struct Case {
    const char* instance;
    const char* cls;
    const char* exe;
    const char* id;  // nullptr: no entry
  };
  const Case cases[] = {
      {"xterm", "XTerm", "/usr/bin/xterm", "debian-xterm.desktop"},
      {"uxterm", "uxterm", "", "debian-uxterm.desktop"},  // letter case aside
      {"gnome-terminal-server", "Gnome-terminal", "", nullptr},
      {"terminal", "", "", "org.gnome.Terminal.desktop"},  // last part of a reverse-DNS id
      {"code", "Code", "/usr/share/code/code", "code.desktop"},
      {"", "", "/usr/share/code/code (deleted)", "code.desktop"},
      {"", "", "/usr/bin/env", nullptr},  // launchers name no application
      {"x", "Shared", "", "first.desktop"},
      {"unknown", "Unknown", "/opt/unknown", nullptr},
  };
  for (const Case& c : cases) {
    const DesktopEntry* found = index.match(c.instance, c.cls, c.exe);
    if (c.id == nullptr) {
      EXPECT_EQ(found, nullptr) << c.cls;
    } else {
      ASSERT_NE(found, nullptr) << c.cls;
      EXPECT_EQ(found->id, c.id);
    }
  }
}

ActiveWindow window(int32_t pid, std::string instance = "", std::string cls = "") {
  ActiveWindow w;
  w.window = 1;
  w.pid = pid;
  w.wm_instance = std::move(instance);
  w.wm_class = std::move(cls);
  return w;
}

TEST(ResolveFrontApp, NamesTheApplicationByEntryThenWmClassThenProgram) {
  const DesktopEntryIndex index = sample_index();
  const ActiveWindow xterm = window(42, "xterm", "XTerm");
  auto app = resolve_front_app(xterm, "/usr/bin/xterm", index);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->name, "XTerm");
  EXPECT_EQ(app->desktop_id, "debian-xterm.desktop");
  EXPECT_EQ(app->exe_path, "/usr/bin/xterm");
  EXPECT_EQ(app->pid, 42);
  EXPECT_FALSE(app->bundle_id);

  const ActiveWindow unknown = window(7, "gizmo", "Gizmo ");
  app = resolve_front_app(unknown, std::nullopt, index);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->name, "Gizmo ");  // kept as the window gives it
  EXPECT_FALSE(app->desktop_id);

  const ActiveWindow instance_only = window(7, "gizmo", " ");
  EXPECT_EQ(resolve_front_app(instance_only, std::nullopt, index)->name, "gizmo");

  const ActiveWindow bare = window(0);
  EXPECT_EQ(resolve_front_app(bare, "/opt/bin/app", index)->name, "app");
  EXPECT_FALSE(resolve_front_app(bare, std::nullopt, index));

  // Without anything else the process's own name counts: this test's.
  const ActiveWindow own = window(static_cast<int32_t>(::getpid()));
  app = resolve_front_app(own, std::nullopt, index);
  ASSERT_TRUE(app);
  EXPECT_FALSE(app->name.empty());
}

TEST(DesktopEntries, ReadsNameWmClassAndProgramOfTheInstalledEntries) {
  // GLib reads the XDG folders once per process: this is the binary's only reader.
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "applications");
  // Entries whose program does not exist are skipped: give it one.
  const std::filesystem::path editor = dir.path() / "editor";
  std::ofstream(editor) << "#!/bin/sh\n";
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  std::ofstream(dir.path() / "applications/dw-test-editor.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test Editor\nName[de]=Testeditor\nExec="
      << editor.string() << " --new %F\nStartupWMClass=DwEditor\n";
  std::ofstream(dir.path() / "applications/dw-test-hidden.desktop")
      << "[Desktop Entry]\nType=Application\nName=Hidden\nExec=hidden\nHidden=true\n";
  testing::ScopedEnv data_home("XDG_DATA_HOME", dir.path().string());
  testing::ScopedEnv data_dirs("XDG_DATA_DIRS", (dir.path() / "none").string());
  testing::ScopedEnv language("LANGUAGE", "C");

  const std::vector<DesktopEntry> entries = load_desktop_entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, "dw-test-editor.desktop");
  EXPECT_EQ(entries[0].name, "Test Editor");
  EXPECT_EQ(entries[0].startup_wm_class, "DwEditor");
  EXPECT_EQ(entries[0].executable, editor.string());
  const DesktopEntryIndex index(entries);
  EXPECT_NE(index.match("", "", editor.string()), nullptr);
}

}  // namespace
}  // namespace dw::desktop
