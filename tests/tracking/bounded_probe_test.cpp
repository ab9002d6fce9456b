#include "tracking/bounded_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <latch>
#include <memory>

#include "core/clock.h"

namespace dw::testing {
namespace {

// A source that hangs (a display server that stopped answering) costs the caller the deadline;
// it then goes on without the answer, and the late answer finds nobody waiting.
TEST(BoundedProbeTest, AHangingProbeIsAbandonedAtTheDeadline) {
  auto release = std::make_shared<std::latch>(1);
  auto hung = run_bounded_probe<int>(
      system_clock(),
      [release] {
        release->wait();
        return 1;
      },
      std::chrono::milliseconds(50));
  EXPECT_FALSE(hung.has_value());
  release->count_down();
  EXPECT_EQ(run_bounded_probe<int>(system_clock(), [] { return 2; }), std::optional<int>(2));
}

}  // namespace
}  // namespace dw::testing
