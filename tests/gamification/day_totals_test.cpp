#include "gamification/day_totals.h"

#include <gtest/gtest.h>

#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using DayTotalsTest = testing::GamificationTest;

TEST_F(DayTotalsTest, CountsNonIdleTimeOfEventsStartingOnTheLocalDate) {
  use_zone("CST-8");
  add_event("app_dev", at("2025-03-09T15:50:00Z"), 1800);       // 23:50 local, runs past midnight
  add_event("app_other", at("2025-03-10T01:00:00Z"), 600);      // 09:00 on 10 March
  add_event("app_dev", at("2025-03-10T02:00:00Z"), 900, true);  // idle
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES "
      "('frac', '2025-03-09T16:59:59.9+00:00', '2025-03-09T17:00:00.1+00:00', 'app_dev', 0)");
  auto conn = db->lock();
  EXPECT_EQ(query_day_totals(conn, "2025-03-09"), (DayTotals{1800, 1800, 100.0}));
  EXPECT_EQ(query_day_totals(conn, "2025-03-10"), (DayTotals{601, 1, 1.0 / 601.0 * 100.0}));
  EXPECT_EQ(query_day_totals(conn, "2025-03-11"), (DayTotals{}));
}

TEST_F(DayTotalsTest, FocusFollowsOverridesAndCountsEachEventOnce) {
  exec(
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score, "
      "enabled) VALUES ('r_dev2', 'process', 'DEV', 'cat_dev', 0.9, 0), "
      "('r_site', 'domain', 'chatter', 'cat_dev', 0.9, 1)");
  add_event("app_dev", at("2025-03-10T08:00:00Z"), 3600);
  add_event("app_other", at("2025-03-10T10:00:00Z"), 600);
  {
    auto conn = db->lock();
    EXPECT_EQ(query_day_totals(conn, "2025-03-10"), (DayTotals{4200, 3600, 3600.0 / 4200 * 100}));
  }
  exec(
      "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) VALUES "
      "('app_dev', 'cat_other', 'x', 'x')");
  auto conn = db->lock();
  EXPECT_EQ(query_day_totals(conn, "2025-03-10"), (DayTotals{4200, 0, 0.0}));
}

}  // namespace
}  // namespace dw
