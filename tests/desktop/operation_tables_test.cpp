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

}  // namespace
}  // namespace dw::desktop
