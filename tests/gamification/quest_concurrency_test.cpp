// Daily quests requested, refreshed and claimed from several threads at once.

#include <gtest/gtest.h>

#include <atomic>

#include "concurrency_fixture.h"
#include "core/uuid.h"
#include "gamification/daily_quests.h"

namespace dw {
namespace {

class QuestConcurrency : public testing::Concurrency {
 protected:
  Day day() const { return today(clock); }
};

TEST_P(QuestConcurrency, ADateGetsItsThreeQuestsOnce) {
  run_parallel([&](Database& handle) {
    auto made = generate_daily_quests(handle, day());
    ASSERT_TRUE(made.ok()) << made.error();
  });
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests"), 3);
}

TEST_P(QuestConcurrency, TheBonusIsPaidOnce) {
  ASSERT_TRUE(generate_daily_quests(*db, day()).ok());
  exec("UPDATE daily_quests SET completed = 1");
  std::atomic<int> paid = 0;
  run_parallel([&](Database& handle) {
    auto claimed = claim_quest_bonus(handle, clock);
    ASSERT_TRUE(claimed.ok()) << claimed.error();
    if (*claimed) ++paid;
  });
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);
  EXPECT_EQ(level_total(), 20);
}

TEST_P(QuestConcurrency, OverlappingRefreshesNeverReopenACompletedQuest) {
  exec(
      "INSERT INTO daily_quests (date, quest_type, target_value, reward_points) "
      "VALUES ('2025-03-10', 'active_1h', 3600, 10)");
  const DateTime start = local_day_start(day()).plus_seconds(60);
  std::atomic<int> next = 0;
  run_parallel([&](Database& handle) {
    // Half the threads bring the hour in and take it away again; the other half only refresh,
    // so some refreshes measure the day without it.
    const bool writer = next++ % 2 == 0;
    for (int i = 0; i < 20; ++i) {
      const std::string id = new_uuid();
      if (writer) {
        testing::sql_exec(handle,
                          "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) "
                          "VALUES (?1, ?2, ?3, 'app_other', 0)",
                          id, start, start.plus_seconds(3600));
      }
      auto done = refresh_quest_progress(handle, clock, day());
      ASSERT_TRUE(done.ok()) << done.error();
      if (writer) testing::sql_exec(handle, "DELETE FROM activity_events WHERE id = ?1", id);
    }
  });
  EXPECT_EQ(scalar("SELECT completed FROM daily_quests"), 1);
  EXPECT_GE(scalar("SELECT current_value FROM daily_quests"), 3600);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM daily_quests WHERE completed_at IS NOT NULL"), 1);
}

INSTANTIATE_TEST_SUITE_P(Handles, QuestConcurrency, ::testing::Values(false, true),
                         [](const auto& info) {
                           return info.param ? "OwnConnection" : "SharedHandle";
                         });

}  // namespace
}  // namespace dw
