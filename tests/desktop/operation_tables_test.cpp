#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/access_list.h"
#include "config/app_config.h"
#include "config/app_context.h"
#include "config/embedded_assets.h"
#include "platform/linux/keybinder_shortcuts.h"
#include "platform/linux/libnotify_notifications.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/main_window.h"
#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/image_service.h"
#include "platform/linux/services/path_service.h"
#include "platform/linux/services/shell_services.h"
#include "platform/linux/services/updater_service.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/linux/xdg_opener.h"

namespace dw::desktop {
namespace {

std::set<std::string> granted(std::string_view service) {
  std::set<std::string> names;
  const std::string prefix = std::string(service) + ".";
  for (const std::string& name : main_window_operations()) {
    if (name.starts_with(prefix)) names.insert(name.substr(prefix.size()));
  }
  return names;
}

template <class Service, size_t N>
std::set<std::string> offered(const NamedOperation<Service> (&table)[N]) {
  std::set<std::string> names;
  for (const auto& op : table) names.insert(std::string(op.name));
  return names;
}

TEST(OperationTables, EachServiceOffersExactlyWhatThePageIsGranted) {
  EXPECT_EQ(offered(kFileAccessOperations), granted("fs"));
  EXPECT_EQ(offered(kImageOperations), granted("image"));
  EXPECT_EQ(offered(kPathOperations), granted("path"));
  EXPECT_EQ(offered(kUpdaterOperations), granted("updater"));
  EXPECT_EQ(granted("fs").size(), 7u);
}

// The whole table the bridge routes by: one route for every operation the page is allowed,
// and none beside them. Building it touches no display.
TEST(OperationTables, EveryAllowedOperationHasARoute) {
  auto context = build_context(embedded_assets());
  ASSERT_TRUE(context.ok()) << context.error();
  MainQueue main;
  GtkMainWindow window(main, kMainWindow);
  KeybinderShortcuts shortcuts(main);
  XdgAutostart autostart({});
  XdgOpener opener;
  LibnotifyNotifications notifications("test");
  ShellServices services(ShellServiceParts{
      .context = *context,
      .window = window,
      .deliver_event = [](std::string_view, const Json&) { return ok(); },
      .request_exit = [](std::optional<int32_t>) {},
      .shortcuts = shortcuts,
      .autostart = autostart,
      .opener = opener,
      .notifications = notifications,
      .icon_dir = {},
      .directories = {},
      .updater = {},
  });
  std::vector<std::string> routed;
  for (const auto& [name, op] : services.operations()) routed.push_back(name);
  EXPECT_EQ(routed, main_window_operations());
  EXPECT_EQ(routed.size(), 126u);
}

}  // namespace
}  // namespace dw::desktop
