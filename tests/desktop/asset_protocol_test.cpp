#include "platform/linux/asset_protocol.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

class AssetProtocol : public ::testing::Test {
 protected:
  AssetProtocol() {
    std::filesystem::create_directories(data_ / "app_icons");
    std::ofstream(data_ / "app_icons/a b.png") << "PNGDATA";
    std::ofstream(root_.path() / "secret.txt") << "secret";
    std::filesystem::create_symlink(root_.path() / "secret.txt", data_ / "link.txt");
    const std::string_view patterns[] = {"$APPDATA/**", "$RESOURCE/**"};
    scope_ = AssetScope::resolve(patterns, ScopeDirs{.app_data = data_, .resource = {}});
  }
  std::string encoded(const std::filesystem::path& p) {
    std::string out;
    for (unsigned char c : p.string()) {
      if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
        out += static_cast<char>(c);
      } else {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += hex;
      }
    }
    return out;
  }

  testing::TempDir root_;
  std::filesystem::path data_ = root_.path() / "data";
  AssetScope scope_;
};

TEST_F(AssetProtocol, ServesFilesOfTheDataFolderByTheirEncodedPath) {
  const std::filesystem::path icon = data_ / "app_icons/a b.png";
  for (const std::string& path : {"/" + encoded(icon), "/" + encoded(icon) + "?v=2#top"}) {
    ServedFile file = serve_scoped_file(scope_, path);
    EXPECT_EQ(file.status, 200) << path;
    EXPECT_EQ(file.mime_type, "image/png");
    EXPECT_EQ(file.body, "PNGDATA");
  }
  // A path written out rather than encoded whole.
  EXPECT_EQ(serve_scoped_file(scope_, (data_ / "app_icons/a%20b.png").string()).status, 200);
}

TEST_F(AssetProtocol, RefusesEverythingOutsideTheScope) {
  const std::string refused[] = {
      "/" + encoded(root_.path() / "secret.txt"),
      "/" + encoded(data_ / "../secret.txt"),
      "/" + encoded(data_ / "link.txt"),  // a link out of the folder
      "/" + encoded(data_),               // the folder itself
      "/" + encoded(data_ / "missing.png"),
      "/%2",
      "/%zz",
      "/" + encoded(data_) + "%00",
      "/",
  };
  for (const std::string& path : refused) {
    ServedFile file = serve_scoped_file(scope_, path);
    EXPECT_EQ(file.status, 404) << path;
    EXPECT_NE(file.body, "secret");
  }
}

}  // namespace
}  // namespace dw::desktop
