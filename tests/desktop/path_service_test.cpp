#include "platform/linux/services/path_service.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "desktop/scoped_env.h"
#include "desktop/service_call.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

using testing::error_of;

Result<Json> call(PathService& paths, std::string_view op, const Json& args) {
  return testing::call_operation(paths, kPathOperations, "path", op, args);
}

TEST(PathFunctions, WorkOnTextAlone) {
  struct Case {
    std::string_view path;
    std::string_view normalized, dirname, basename, extname;
  };
  const Case cases[] = {
      {"/a/b/c.txt", "/a/b/c.txt", "/a/b", "c.txt", "txt"},
      {"/a//b/./c/../d/", "/a/b/d", "/a//b/./c/..", "d", ""},
      {"a/../../b", "../b", "a/../..", "b", ""},
      {"/../x", "/x", "/..", "x", ""},
      {"/", "/", "/", "", ""},
      {"", ".", ".", "", ""},
      {".", ".", ".", ".", ""},
      {"name", "name", ".", "name", ""},
      {"/dir/.bashrc", "/dir/.bashrc", "/dir", ".bashrc", ""},
      {"archive.tar.gz", "archive.tar.gz", ".", "archive.tar.gz", "gz"},
      {"/x/name.", "/x/name.", "/x", "name.", ""},
      {"//x//", "/x", "/", "x", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalize_path(c.path), c.normalized) << c.path;
    EXPECT_EQ(path_dirname(c.path), c.dirname) << c.path;
    EXPECT_EQ(path_basename(c.path), c.basename) << c.path;
    EXPECT_EQ(path_extname(c.path), c.extname) << c.path;
  }
  EXPECT_EQ(path_basename("/a/c.txt", ".txt"), "c");
  EXPECT_EQ(path_basename("/a/.txt", ".txt"), ".txt");  // never down to nothing
  EXPECT_EQ(join_paths({"/a", "", "b/", "../c", "/d"}), "/a/c/d");
  EXPECT_EQ(join_paths({"", ""}), ".");
}

TEST(PathService, OperationsTakeTheirArgumentsAndBaseDirectoriesComeFromItsValues) {
  BaseDirectories dirs;
  dirs.home = "/home/u";
  dirs.data = "/home/u/.local/share";
  dirs.app_data = "/home/u/.local/share/com.dayweaver.desktop";
  dirs.app_log = "/home/u/.local/state/dayweaver";
  PathService paths(dirs);
  auto dir = [&](const char* name) {
    return call(paths, "resolve_directory", Json::object({{"directory", name}}));
  };
  EXPECT_EQ(*dir("home"), Json("/home/u"));
  EXPECT_EQ(*dir("appData"), Json("/home/u/.local/share/com.dayweaver.desktop"));
  EXPECT_EQ(*dir("appLog"), Json("/home/u/.local/state/dayweaver"));
  EXPECT_EQ(error_of(dir("cache")), kBaseDirectoryUnavailable);
  EXPECT_EQ(error_of(dir("Downloads")), kUnknownBaseDirectory);

  const Json parts = Json::object({{"paths", Json::array({"/a", "b", "../c"})}});
  EXPECT_EQ(*call(paths, "resolve", parts), Json("/a/c"));
  EXPECT_EQ(*call(paths, "join", parts), Json("/a/c"));
  EXPECT_EQ(*call(paths, "resolve", Json::object({{"paths", Json::array({"/a", "/b", "c"})}})),
            Json("/b/c"));
  EXPECT_EQ(*call(paths, "resolve", Json::object({{"paths", Json::array({"x"})}})),
            Json((fs::current_path() / "x").string()));
  EXPECT_EQ(*call(paths, "normalize", Json::object({{"path", "/a/./b/.."}})), Json("/a"));
  EXPECT_EQ(*call(paths, "dirname", Json::object({{"path", "/a/b"}})), Json("/a"));
  EXPECT_EQ(*call(paths, "basename", Json::object({{"path", "/a/b.png"}, {"suffix", ".png"}})),
            Json("b"));
  EXPECT_EQ(*call(paths, "extname", Json::object({{"path", "/a/b.png"}})), Json("png"));
  EXPECT_EQ(*call(paths, "is_absolute", Json::object({{"path", "/a"}})), Json(true));
  EXPECT_EQ(*call(paths, "is_absolute", Json::object({{"path", "a"}})), Json(false));
  EXPECT_EQ(error_of(call(paths, "join", Json::object({{"paths", "/a"}}))),
            "invalid args `paths` for command `path.join`: invalid type: string \"/a\", expected a "
            "sequence");
  EXPECT_EQ(error_of(call(paths, "dirname", Json::object())),
            "invalid args `path` for command `path.dirname`: command path.dirname missing required "
            "key path");
}

TEST(PathService, ARelativeResolveNeedsACurrentFolder) {
  const fs::path back = fs::current_path();
  {
    testing::TempDir gone;
    fs::current_path(gone.path());
  }
  PathService paths{BaseDirectories{}};
  auto got = call(paths, "resolve", Json::object({{"paths", Json::array({"x"})}}));
  fs::current_path(back);
  EXPECT_EQ(error_of(got), kCurrentFolderUnavailable);
}

TEST(PathService, TheUsersDirectoriesFollowTheXdgRules) {
  testing::ScopedEnv home("HOME", "/home/u");
  testing::ScopedEnv data("XDG_DATA_HOME", std::nullopt);
  testing::ScopedEnv config("XDG_CONFIG_HOME", "relative/ignored");
  testing::ScopedEnv cache("XDG_CACHE_HOME", "/var/cache/u");
  testing::ScopedEnv state("XDG_STATE_HOME", "/state");
  const BaseDirectories d = xdg_base_directories();
  EXPECT_EQ(d.home, fs::path("/home/u"));
  EXPECT_EQ(d.data, fs::path("/home/u/.local/share"));
  EXPECT_EQ(d.config, fs::path("/home/u/.config"));
  EXPECT_EQ(d.cache, fs::path("/var/cache/u"));
  EXPECT_EQ(d.state, fs::path("/state"));
  EXPECT_EQ(d.app_data, fs::path("/home/u/.local/share/com.dayweaver.desktop"));
  EXPECT_EQ(d.app_config, fs::path("/home/u/.config/com.dayweaver.desktop"));
  EXPECT_EQ(d.app_cache, fs::path("/var/cache/u/com.dayweaver.desktop"));
  EXPECT_EQ(d.app_log, fs::path("/state/dayweaver"));
}

}  // namespace
}  // namespace dw::desktop
