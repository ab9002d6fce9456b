// Overlapping gamification operations, on threads sharing the program's one handle and on
// threads with a connection of their own to the same file.

#include <gtest/gtest.h>

#include <atomic>

#include "concurrency_fixture.h"
#include "gamification/daily_check_in.h"
#include "gamification/points.h"
#include "gamification/protection_shields.h"
#include "gamification/streaks.h"

namespace dw {
namespace {

using testing::Concurrency;
using testing::kThreads;

TEST_P(Concurrency, ADayIsCheckedInAndPaidOnce) {
  set_streak(6, "2025-03-09");
  add_today(300);
  std::atomic<int> succeeded = 0;
  std::atomic<int> already = 0;
  run_parallel([&](Database& handle) {
    auto result = process_daily_check_in(handle, clock);
    ASSERT_TRUE(result.ok()) << result.error();
    if (result->status == CheckInStatus::Success) ++succeeded;
    if (result->status == CheckInStatus::AlreadyCheckedIn) ++already;
  });
  EXPECT_EQ(succeeded, 1);
  EXPECT_EQ(already, kThreads - 1);
  EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 7);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 2);
  EXPECT_EQ(level_total(), 57);
  EXPECT_EQ(shields(), 1);
}

TEST_P(Concurrency, AGapIsBridgedWithOneShield) {
  set_streak(5, "2025-03-06");
  set_shields(2);
  std::atomic<int> protected_count = 0;
  run_parallel([&](Database& handle) {
    auto state = check_streak_break(handle, clock);
    ASSERT_TRUE(state.ok()) << state.error();
    if (*state == StreakState::Protected) ++protected_count;
  });
  EXPECT_EQ(protected_count, 1);
  EXPECT_EQ(shields(), 1);
  EXPECT_EQ(scalar("SELECT length FROM streaks WHERE is_current = 1"), 6);
}

TEST_P(Concurrency, PaymentsAndAwardsAreNeverLostNorOverfilled) {
  constexpr int kPayments = 5;
  std::atomic<int> awarded = 0;
  run_parallel([&](Database& handle) {
    for (int i = 0; i < kPayments; ++i) {
      auto level = record_points(handle, clock, PointSource::Share, 3, "share");
      ASSERT_TRUE(level.ok()) << level.error();
      auto earned = award_protection_shield(handle, clock);
      ASSERT_TRUE(earned.ok()) << earned.error();
      if (*earned) ++awarded;
    }
  });
  EXPECT_EQ(level_total(), 3 * kPayments * kThreads);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), kPayments * kThreads);
  EXPECT_EQ(scalar("SELECT current_level FROM user_level"), 2);  // 120 points
  EXPECT_EQ(awarded, 2);
  EXPECT_EQ(shields(), 2);
}

INSTANTIATE_TEST_SUITE_P(Handles, Concurrency, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "OwnConnection" : "SharedHandle";
                         });

}  // namespace
}  // namespace dw
