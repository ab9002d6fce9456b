#include "config/asset_scope.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

class AssetScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"appdata/sub", "resource", "outside", "appdata2"}) {
      fs::create_directories(base_ / dir);
    }
    for (const char* file : {"appdata/file.txt", "appdata/sub/x.txt", "resource/r.txt",
                             "outside/secret.txt", "appdata2/y.txt"}) {
      std::ofstream(base_ / file) << "x";
    }
    fs::create_symlink(base_ / "outside/secret.txt", base_ / "appdata/link_out");
    fs::create_symlink(base_ / "outside", base_ / "appdata/dir_out");
    fs::create_symlink(base_ / "appdata/file.txt", base_ / "outside/link_in");
    fs::create_symlink("../file.txt", base_ / "appdata/sub/rel_link");
    fs::create_symlink(base_ / "appdata", base_ / "appdata_link");
  }

  AssetScope scope(const fs::path& app_data) const {
    return AssetScope::resolve(kAssetScopePatterns, {app_data, base_ / "resource"});
  }

  testing::TempDir base_;
};

TEST_F(AssetScopeTest, RealPathDecides) {
  const AssetScope s = scope(base_ / "appdata");
  struct Case {
    std::string requested;
    bool allowed;
  };
  const Case cases[] = {
      {"appdata/file.txt", true},
      {"appdata/sub/x.txt", true},
      {"resource/r.txt", true},
      {"appdata/sub/../file.txt", true},
      {"appdata/sub/rel_link", true},
      {"outside/link_in", true},  // the link's target is inside
      {"appdata/../outside/secret.txt", false},
      {"appdata/sub/../../outside/secret.txt", false},
      {"resource/../outside/secret.txt", false},
      {"appdata/link_out", false},
      {"appdata/dir_out/secret.txt", false},
      {"outside/secret.txt", false},
      {"appdata2/y.txt", false},  // shares the folder's name as a prefix only
      {"appdata", false},
      {"appdata/sub", false},
      {"appdata/missing.txt", false},
  };
  for (const Case& c : cases) {
    auto checked = s.check(base_ / c.requested);
    EXPECT_EQ(checked.ok(), c.allowed) << c.requested;
    if (checked.ok()) {
      EXPECT_EQ(*checked, fs::canonical(base_ / c.requested)) << c.requested;
    }
  }
  EXPECT_FALSE(s.check("appdata/file.txt").ok());  // relative
}

TEST_F(AssetScopeTest, FolderGivenThroughALinkStillHoldsItsFiles) {
  const AssetScope s = scope(base_ / "appdata_link");
  EXPECT_TRUE(s.check(base_ / "appdata/file.txt").ok());
  EXPECT_TRUE(s.check(base_ / "appdata_link/file.txt").ok());
  EXPECT_FALSE(s.check(base_ / "appdata_link/../outside/secret.txt").ok());
}

TEST_F(AssetScopeTest, UnknownOrMissingFoldersGrantNothing) {
  const std::string_view odd[] = {"$HOME/**", "$APPDATA", "/**"};
  EXPECT_TRUE(AssetScope::resolve(odd, {base_ / "appdata", base_ / "resource"}).roots().empty());
  EXPECT_TRUE(AssetScope::resolve(kAssetScopePatterns, {"", ""}).roots().empty());
  EXPECT_TRUE(
      AssetScope::resolve(kAssetScopePatterns, {"appdata", base_ / "nowhere"}).roots().empty());
  const AssetScope s = AssetScope::resolve(kAssetScopePatterns, {base_ / "appdata", ""});
  EXPECT_EQ(s.roots().size(), 1u);
  EXPECT_FALSE(s.check(base_ / "resource/r.txt").ok());
}

}  // namespace
}  // namespace dw
