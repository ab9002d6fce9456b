#include "gamification/points.h"

#include <gtest/gtest.h>

#include <limits>

#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using Points = testing::GamificationTest;

TEST_F(Points, FirstReadCreatesTheStartingLevel) {
  auto level = load_user_level(*db, clock);
  ASSERT_TRUE(level.ok()) << level.error();
  EXPECT_EQ(*level, (UserLevel{0, 1, 100, clock.now()}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM user_level WHERE id = 'main'"), 1);
}

TEST_F(Points, PaymentLogsTheBareSourceAndMovesTheLevel) {
  auto level = record_points(*db, clock, PointSource::StreakBonus, 100, "bonus");
  ASSERT_TRUE(level.ok()) << level.error();
  EXPECT_EQ(level->total_points, 100);
  EXPECT_EQ(level->current_level, 2);
  EXPECT_EQ(level->points_to_next, 200);
  EXPECT_EQ(text("SELECT source FROM point_logs"), "streak_bonus");
  EXPECT_EQ(text("SELECT description FROM point_logs"), "bonus");
  EXPECT_EQ(scalar("SELECT current_level FROM user_level"), 2);

  // The stored level is replaced, not recomputed, when read.
  ASSERT_TRUE(record_points(*db, clock, PointSource::Share, -150, "penalty").ok());
  auto after = load_user_level(*db, clock);
  EXPECT_EQ(after->total_points, -50);
  EXPECT_EQ(after->current_level, 1);
  EXPECT_EQ(after->points_to_next, 100);
}

TEST_F(Points, PaymentThatWouldOverflowIsRefusedAndWritesNothing) {
  ASSERT_TRUE(
      record_points(*db, clock, PointSource::Share, std::numeric_limits<int64_t>::max(), "a").ok());
  auto refused = record_points(*db, clock, PointSource::Share, 1, "b");
  EXPECT_FALSE(refused.ok());
  EXPECT_EQ(level_total(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);

  ASSERT_TRUE(record_points(*db, clock, PointSource::Share, -std::numeric_limits<int64_t>::max(),
                            "back to 0")
                  .ok());
  ASSERT_TRUE(
      record_points(*db, clock, PointSource::Share, std::numeric_limits<int64_t>::min(), "lowest")
          .ok());
  EXPECT_FALSE(record_points(*db, clock, PointSource::Share, -1, "below").ok());
  EXPECT_EQ(level_total(), std::numeric_limits<int64_t>::min());
}

TEST_F(Points, RecentLogsNewestFirstWithinTheLimit) {
  const char* times[] = {"2025-03-01T10:00:00Z", "2025-03-03T10:00:00Z", "2025-03-02T10:00:00Z"};
  for (const char* t : times) {
    clock.set(at(t));
    ASSERT_TRUE(record_points(*db, clock, PointSource::CheckIn, 5, t).ok());
  }
  exec(
      "INSERT INTO point_logs (log_id, source, points, description, created_at) VALUES "
      "('odd', 'Share', 1, 'x', '2025-02-01T00:00:00+00:00'), "
      "('bad', 'share', 'many', 'x', '2025-02-02T00:00:00+00:00')");

  auto logs = recent_point_logs(*db, clock, 10);
  ASSERT_TRUE(logs.ok()) << logs.error();
  ASSERT_EQ(logs->size(), 4u);  // the row with unreadable points is skipped
  EXPECT_EQ((*logs)[0].description, "2025-03-03T10:00:00Z");
  EXPECT_EQ((*logs)[1].description, "2025-03-02T10:00:00Z");
  EXPECT_EQ((*logs)[3].log_id, "odd");
  EXPECT_EQ((*logs)[3].source, PointSource::CheckIn);  // texts are matched exactly

  EXPECT_TRUE(recent_point_logs(*db, clock, 0)->empty());
  EXPECT_EQ(recent_point_logs(*db, clock, 2)->size(), 2u);
  EXPECT_FALSE(
      recent_point_logs(*db, clock, static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1)
          .ok());
}

}  // namespace
}  // namespace dw
