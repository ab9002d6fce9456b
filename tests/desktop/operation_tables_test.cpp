#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/access_list.h"
#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/image_service.h"
#include "platform/linux/services/path_service.h"
#include "platform/linux/services/updater_service.h"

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

std::set<std::string> offered(const OperationTable& table) {
  std::set<std::string> names;
  for (const auto& [name, op] : table) names.insert(name);
  return names;
}

TEST(OperationTables, EachServiceOffersExactlyWhatThePageIsGranted) {
  PickedPaths picked;
  FileAccessService files(picked);
  ImageService images(files);
  PathService paths{BaseDirectories{}};
  UpdaterService updater{UpdaterSettings{}};
  EXPECT_EQ(offered(files.operations()), granted("fs"));
  EXPECT_EQ(offered(images.operations()), granted("image"));
  EXPECT_EQ(offered(paths.operations()), granted("path"));
  EXPECT_EQ(offered(updater.operations()), granted("updater"));
  EXPECT_EQ(granted("fs").size(), 7u);
}

}  // namespace
}  // namespace dw::desktop
