// The start-up settings that keep the program cheap in the background: the render device named
// to WebKit, a user's own settings kept, and programs the program starts left without ours.

#include "platform/linux/background_cost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "scoped_env.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

TEST(BackgroundCost, RenderDeviceIsTheFirstRenderNodeElseTheUsualName) {
  const fs::path dir = fs::path(::testing::TempDir()) / "dw-dri";
  struct Case {
    std::vector<std::string> entries;
    std::string device;  // relative to dir; absolute when no node exists
  };
  const Case cases[] = {
      {{}, "/dev/dri/renderD128"},
      {{"card0", "by-path"}, "/dev/dri/renderD128"},
      {{"card0", "renderD129", "renderD128"}, "renderD128"},
      {{"renderD130", "renderD1000"}, "renderD130"},
  };
  for (const Case& c : cases) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const std::string& entry : c.entries) std::ofstream(dir / entry).put('x');
    const std::string expected = c.device.front() == '/' ? c.device : (dir / c.device).string();
    EXPECT_EQ(render_device_in(dir), expected) << ::testing::PrintToString(c.entries);
  }
  fs::remove_all(dir);
  EXPECT_EQ(render_device_in(dir), "/dev/dri/renderD128");  // no such directory
}

TEST(BackgroundCost, KeepsTheUsersSettingsAndLeavesOursOutOfChildren) {
  dw::testing::ScopedEnv user_gl("GDK_GL", "always");
  dw::testing::ScopedEnv unset_monitor("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", std::nullopt);
  dw::testing::ScopedEnv unset_device("WEBKIT_WEB_RENDER_DEVICE_FILE", std::nullopt);
  dw::testing::ScopedEnv unset_dmabuf("WEBKIT_DISABLE_DMABUF_RENDERER", std::nullopt);
  dw::testing::ScopedEnv other("DW_TEST_UNRELATED", "kept");
  reduce_background_cost();

  EXPECT_STREQ(::getenv("GDK_GL"), "always");
  EXPECT_STREQ(::getenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR"), "1");
  ASSERT_NE(::getenv("WEBKIT_WEB_RENDER_DEVICE_FILE"), nullptr);

  const std::vector<std::string> children = environment_for_children();
  auto has = [&children](const std::string& entry) {
    return std::find(children.begin(), children.end(), entry) != children.end();
  };
  EXPECT_TRUE(has("GDK_GL=always"));
  EXPECT_TRUE(has("DW_TEST_UNRELATED=kept"));
  EXPECT_FALSE(std::any_of(children.begin(), children.end(), [](const std::string& entry) {
    return entry.starts_with("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR=") ||
           entry.starts_with("WEBKIT_WEB_RENDER_DEVICE_FILE=");
  }));
}

}  // namespace
}  // namespace dw::desktop
