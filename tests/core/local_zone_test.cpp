#include "core/local_zone.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/test_time.h"

namespace dw {
namespace {

// With TZ unset every re-read frees and copies the C library's saved zone name: threads that
// re-read at once must not meet there (ThreadSanitizer reports it when they do).
TEST(LocalZone, ThreadsReReadTheUnsetZoneAtOnceAndAgree) {
  testing::ScopedZone unset(nullptr);
  const std::string signature = local_zone_signature();
  EXPECT_TRUE(signature.starts_with("TZ unset")) << signature;
  std::tm noon{};
  noon.tm_year = 2025 - 1900;
  noon.tm_mon = 2;
  noon.tm_mday = 1;
  noon.tm_hour = 12;
  noon.tm_isdst = -1;
  std::tm copy = noon;
  const time_t expected = local_mktime(copy);

  std::vector<std::jthread> threads;
  std::vector<int> mismatches(4, 0);
  for (int& bad : mismatches) {
    threads.emplace_back([&, noon] {
      for (int i = 0; i < 200; ++i) {
        std::tm tm = noon;
        if (local_zone_signature() != signature || local_mktime(tm) != expected) ++bad;
      }
    });
  }
  threads.clear();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

TEST(LocalZone, TheSignatureFollowsTheZone) {
  testing::ScopedZone zone("Asia/Shanghai");
  const std::string shanghai = local_zone_signature();
  EXPECT_TRUE(shanghai.starts_with("TZ=Asia/Shanghai|")) << shanghai;
  set_local_zone("America/New_York");
  EXPECT_NE(local_zone_signature(), shanghai);
}

}  // namespace
}  // namespace dw
