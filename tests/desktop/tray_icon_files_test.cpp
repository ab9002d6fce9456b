#include "platform/linux/services/tray_icon_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/services/picked_paths.h"
#include "platform/linux/services/service_errors.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

// root/
//   runtime/           the program's own folder for icon files
//   picked/sub/        below the picked folder "picked"
//   picked/out → ../outside
//   outside/secret.png
//   elsewhere/         not picked
//   alias → picked/sub a link from outside the picked folder into it
class TrayIconFilesTest : public ::testing::Test {
 protected:
  TrayIconFilesTest() : root_(fs::canonical(dir_.path())) {
    for (const char* folder : {"runtime", "picked/sub", "outside", "elsewhere"}) {
      fs::create_directories(root_ / folder);
    }
    testing::write_file(secret(), "secret");
    fs::create_directory_symlink("../outside", root_ / "picked/out");
    fs::create_directory_symlink(root_ / "picked/sub", root_ / "alias");
    picked_.add_folder(root_ / "picked");
  }

  std::optional<IconFolder> open_picked(const fs::path& path) {
    return open_icon_folder(path.native(),
                            [&](const fs::path& resolved) { return picked_.allows(resolved); });
  }
  IconFolder runtime() { return *open_icon_folder((root_ / "runtime").native()); }
  fs::path secret() const { return root_ / "outside/secret.png"; }
  // Links named as icon 4's files would be, planted in picked/sub and leading to the secret.
  void plant(unsigned from, unsigned to) {
    for (unsigned serial = from; serial <= to; ++serial) {
      fs::create_symlink(secret(), sub(serial));
    }
  }
  fs::path sub(unsigned serial) const {
    return root_ / ("picked/sub/dayweaver-tray-4-" + std::to_string(serial) + ".png");
  }
  static std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  testing::TempDir dir_;
  const fs::path root_;
  PickedPaths picked_;
};

const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G'};

TEST_F(TrayIconFilesTest, PlantedNamesAreSkippedNeverWrittenThroughNorRemoved) {
  plant(3, 5);
  plant(8, 8);
  {
    TrayIconFiles files(4, runtime());
    ASSERT_TRUE(files.show(kPng).ok());
    EXPECT_EQ(files.name(), "dayweaver-tray-4-1");
    auto folder = open_picked(root_ / "picked/sub");
    ASSERT_TRUE(folder.has_value());
    ASSERT_TRUE(files.move_to(std::move(*folder)).ok());
    EXPECT_TRUE(fs::is_empty(root_ / "runtime"));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(files.show(kPng).ok());
    EXPECT_EQ(files.name(), "dayweaver-tray-4-9");
    EXPECT_EQ(testing::read_file(sub(9)), std::string(kPng.begin(), kPng.end()));
    EXPECT_EQ(names_in(root_ / "picked/sub"),
              (std::set<std::string>{"dayweaver-tray-4-3.png", "dayweaver-tray-4-4.png",
                                     "dayweaver-tray-4-5.png", "dayweaver-tray-4-8.png",
                                     "dayweaver-tray-4-9.png"}));

    // The current file swapped for a link: the name is no longer the file written here.
    fs::create_symlink(secret(), root_ / "swap");
    fs::rename(root_ / "swap", sub(9));
    ASSERT_TRUE(files.show(kPng).ok());
    EXPECT_TRUE(fs::is_symlink(sub(9)));

    // Every name taken: the image is not written and the shown one stays.
    const std::string shown = files.name();
    plant(11, 60);
    EXPECT_EQ(files.show({1, 2, 3}).error(), kTrayIconNotWritten);
    EXPECT_EQ(files.name(), shown);
    EXPECT_TRUE(fs::is_regular_file(root_ / "picked/sub" / (shown + ".png")));
  }
  EXPECT_EQ(testing::read_file(secret()), "secret");
  std::set<std::string> left = names_in(root_ / "picked/sub");
  for (const std::string& name : left) {
    EXPECT_TRUE(fs::is_symlink(root_ / "picked/sub" / name)) << name;
  }
  EXPECT_EQ(left.size(), 4u + 1 + 50);  // planted, swapped in, every name taken
}

TEST_F(TrayIconFilesTest, AFolderIsKeptAsWhereItsPathLedWhenPicked) {
  auto through_alias = open_picked(root_ / "alias");
  ASSERT_TRUE(through_alias.has_value());
  EXPECT_EQ(through_alias->path, root_ / "picked/sub");
  TrayIconFiles files(4, runtime());
  ASSERT_TRUE(files.show(kPng).ok());
  ASSERT_TRUE(files.move_to(std::move(*through_alias)).ok());
  EXPECT_EQ(files.folder(), root_ / "picked/sub");

  // The link re-pointed at a folder that was not picked changes nothing.
  fs::remove(root_ / "alias");
  fs::create_directory_symlink(root_ / "elsewhere", root_ / "alias");
  ASSERT_TRUE(files.show(kPng).ok());
  EXPECT_TRUE(fs::is_empty(root_ / "elsewhere"));
  EXPECT_TRUE(fs::is_regular_file(root_ / "picked/sub" / (files.name() + ".png")));
  EXPECT_EQ(files.folder(), root_ / "picked/sub");

  const std::string refused[] = {
      (root_ / "alias").string(),  // now leads elsewhere
      (root_ / "elsewhere").string(),
      (root_ / "picked/out").string(),
      (root_ / "picked/missing").string(),
      (root_ / "picked/sub" / (files.name() + ".png")).string(),
      "picked/sub",
      (root_ / "picked/sub").string() + std::string(1, '\0'),
  };
  for (const std::string& path : refused) EXPECT_FALSE(open_picked(path).has_value()) << path;
}

}  // namespace
}  // namespace dw::desktop
