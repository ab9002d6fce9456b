#include "config/access_list.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace dw {
namespace {

AccessList shipped() {
  auto list = build_main_window_access_list();
  EXPECT_TRUE(list.ok()) << list.error();
  return std::move(list).value();
}

TEST(AccessList, ShippedContent) {
  const AccessList list = shipped();
  std::set<std::string> services;
  for (const auto& [name, entries] : list.allowed) {
    services.insert(name.substr(0, name.find('.')));
    ASSERT_EQ(entries.size(), 1u) << name;
    const AccessEntry& entry = entries[0];
    ASSERT_EQ(entry.windows.size(), 1u);
    EXPECT_EQ(entry.windows[0].text(), "main");
    EXPECT_TRUE(entry.webviews.empty());
    EXPECT_EQ(entry.origin, PageOrigin::kLocal);
    EXPECT_EQ(entry.scope, name == "shell.open" ? std::optional<int>(1) : std::nullopt) << name;
  }
  EXPECT_EQ(list.allowed.size(), 126u);
  EXPECT_EQ(services.size(), 17u);
  EXPECT_TRUE(list.denied.empty());

  ASSERT_EQ(list.scopes.size(), 1u);
  const ScopeRecord& open_scope = list.scopes.at(1);
  EXPECT_EQ(open_scope.allow,
            (std::vector<std::string>{R"({"url":"https://**"})", R"({"url":"http://**"})"}));
  EXPECT_TRUE(open_scope.deny.empty());

  ASSERT_EQ(list.service_scopes.size(), 1u);
  EXPECT_TRUE(list.service_scopes.at("fs").allow.empty());
  EXPECT_TRUE(list.service_scopes.at("fs").deny.empty());
}

TEST(AccessList, Decisions) {
  const AccessList list = shipped();
  struct Case {
    std::string_view operation;
    std::string_view window;
    PageOrigin origin;
    bool allowed;
  };
  constexpr auto kLocal = PageOrigin::kLocal;
  constexpr auto kRemote = PageOrigin::kRemote;
  const Case cases[] = {
      {"window.inner_size", "main", kLocal, true},
      {"window.outer_position", "main", kLocal, true},
      {"window.is_visible", "main", kLocal, true},
      {"window.hide", "main", kLocal, false},
      {"window.set_size", "main", kLocal, false},
      {"window.close", "main", kLocal, false},
      {"window.start_dragging", "main", kLocal, false},
      {"global_shortcut.register", "main", kLocal, true},
      {"global_shortcut.unregister", "main", kLocal, true},
      {"global_shortcut.is_registered", "main", kLocal, false},
      {"global_shortcut.unregister_all", "main", kLocal, false},
      {"shell.open", "main", kLocal, true},
      {"shell.execute", "main", kLocal, false},
      {"shell.kill", "main", kLocal, false},
      {"fs.read_file", "main", kLocal, true},
      {"fs.write_file", "main", kLocal, false},
      {"fs.remove", "main", kLocal, false},
      {"fs.rename", "main", kLocal, false},
      {"process.restart", "main", kLocal, true},
      {"updater.download_and_install", "main", kLocal, true},
      {"notification.notify", "main", kLocal, true},
      {"no_such.service", "main", kLocal, false},
      // Any other window, or a remote page in the main window.
      {"window.inner_size", "settings", kLocal, false},
      {"window.inner_size", "mainx", kLocal, false},
      {"window.inner_size", "", kLocal, false},
      {"window.inner_size", "main", kRemote, false},
      {"shell.open", "main", kRemote, false},
  };
  for (const Case& c : cases) {
    auto decision = authorize(list, c.operation, c.window, c.origin);
    EXPECT_EQ(decision.ok(), c.allowed) << c.operation << " from " << c.window;
    if (!decision.ok()) {
      EXPECT_EQ(decision.error(), "Command " + std::string(c.operation) + " not allowed by ACL");
    }
  }
  auto open = authorize(list, "shell.open", "main", kLocal);
  ASSERT_TRUE(open.ok());
  ASSERT_EQ(open->size(), 1u);
  EXPECT_EQ((*open)[0]->scope, 1);
}

TEST(AccessList, DeniedEntriesWin) {
  AccessList list = shipped();
  AccessEntry deny;
  deny.windows.push_back(WindowPattern::compile("*").value());
  list.denied["window.title"].push_back(std::move(deny));
  EXPECT_FALSE(authorize(list, "window.title", "main", PageOrigin::kLocal).ok());
  EXPECT_TRUE(authorize(list, "window.theme", "main", PageOrigin::kLocal).ok());
}

TEST(AccessList, ProgramCommandsAreNotShellOperations) {
  EXPECT_FALSE(is_shell_operation("get_tracking_status"));
  EXPECT_FALSE(is_shell_operation("request_accessibility_permission"));
  EXPECT_TRUE(is_shell_operation("window.hide"));
  EXPECT_TRUE(is_shell_operation("no_such.service"));
}

TEST(WindowPattern, Globs) {
  struct Case {
    std::string_view glob;
    std::string_view label;
    bool matches;
  };
  const Case cases[] = {
      {"main", "main", true},     {"main", "mai", false},     {"main", "main2", false},
      {"main", "Main", false},    {"ma*", "main", true},      {"*n", "main", true},
      {"m?in", "main", true},     {"m?in", "min", false},     {"*", "", true},
      {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false}, {"a\\*", "a*", true},
      {"a\\*", "ab", false},
  };
  for (const Case& c : cases) {
    auto pattern = WindowPattern::compile(c.glob);
    ASSERT_TRUE(pattern.ok()) << c.glob;
    EXPECT_EQ(pattern->matches(c.label), c.matches) << c.glob << " ~ " << c.label;
  }
  EXPECT_FALSE(WindowPattern::compile("").ok());
  EXPECT_FALSE(WindowPattern::compile("a\\").ok());
}

}  // namespace
}  // namespace dw
