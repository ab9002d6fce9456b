#include "platform/linux/xdg_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/scoped_env.h"

namespace dw::desktop {
namespace {

std::optional<std::string> value_of(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(DropRelativeXdgValues, KeepsOnlyAbsoluteFoldersAndListEntries) {
  struct Case {
    const char* name;
    std::optional<std::string> before, after;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME", "relative/data", std::nullopt},
      {"XDG_CONFIG_HOME", "/home/u/.config", "/home/u/.config"},
      {"XDG_CACHE_HOME", "./cache", std::nullopt},
      {"XDG_STATE_HOME", "~/state", std::nullopt},
      {"XDG_RUNTIME_DIR", "", std::nullopt},
      {"XDG_DATA_DIRS", "relative/share:/usr/local/share::/usr/share",
       "/usr/local/share:/usr/share"},
      {"XDG_CONFIG_DIRS", "relative/xdg:", std::nullopt},
  };
  std::vector<std::unique_ptr<testing::ScopedEnv>> scoped;
  for (const Case& c : cases)
    scoped.push_back(std::make_unique<testing::ScopedEnv>(c.name, c.before));
  drop_relative_xdg_values();
  for (const Case& c : cases) EXPECT_EQ(value_of(c.name), c.after) << c.name;

  // Absent and absolute values stay as they are.
  testing::ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
  testing::ScopedEnv dirs("XDG_DATA_DIRS", "/usr/share");
  drop_relative_xdg_values();
  EXPECT_EQ(value_of("XDG_DATA_HOME"), std::nullopt);
  EXPECT_EQ(value_of("XDG_DATA_DIRS"), "/usr/share");
}

}  // namespace
}  // namespace dw::desktop
