// Evaluation passes, announcements and a check-in at once, on threads sharing the program's one
// handle and on threads with a connection of their own to the same file.

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gamification/achievement_evaluation.h"
#include "gamification/achievement_store.h"
#include "gamification/daily_check_in.h"
#include "gamification_fixture.h"

namespace dw {
namespace {

class AchievementConcurrency : public testing::GamificationTest,
                               public ::testing::WithParamInterface<bool> {
 protected:
  DatabasePtr handle() { return GetParam() ? Database::open(path()).value() : db; }
};

TEST_P(AchievementConcurrency, NoUnlockIsAnnouncedTwiceAndNoProgressLowers) {
  add_today(1800, 600);
  exec(
      "INSERT INTO user_achievements (achievement_id, unlocked_at, progress) VALUES "
      "('ach_active_5h', '2025-01-01T00:00:00+00:00', 90)");
  constexpr int kRounds = 5;
  std::mutex m;
  std::map<std::string, int> announced;
  std::atomic<int> failures = 0;
  std::latch start(3);
  auto announcer = [&] {
    DatabasePtr mine = handle();
    start.arrive_and_wait();
    for (int i = 0; i < kRounds; ++i) {
      if (!evaluate_all_achievements(*mine, clock).ok()) ++failures;
      auto taken = take_unnotified_achievements(*mine);
      if (!taken.ok()) {
        ++failures;
        continue;
      }
      std::lock_guard lock(m);
      for (const Achievement& a : *taken) ++announced[a.achievement_id];
    }
  };
  std::thread a(announcer), b(announcer);
  std::thread c([&] {
    DatabasePtr mine = handle();
    start.arrive_and_wait();
    if (!process_daily_check_in(*mine, clock).ok()) ++failures;
  });
  a.join();
  b.join();
  c.join();
  EXPECT_EQ(failures, 0);
  EXPECT_FALSE(announced.empty());
  for (const auto& [id, times] : announced) EXPECT_EQ(times, 1) << id;
  EXPECT_EQ(static_cast<int64_t>(announced.size()),
            scalar("SELECT COUNT(*) FROM user_achievements WHERE progress >= 100"));
  EXPECT_EQ(scalar("SELECT progress FROM user_achievements WHERE achievement_id = 'ach_active_5h'"),
            90);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM check_ins"), 1);
}

INSTANTIATE_TEST_SUITE_P(SharedOrOwnConnection, AchievementConcurrency, ::testing::Bool());

}  // namespace
}  // namespace dw
