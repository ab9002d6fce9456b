#include "storage/day_activity.h"

#include <gtest/gtest.h>

#include <utility>

#include "gamification_fixture.h"

namespace dw {
namespace {

using testing::at;
using DayTotalsTest = testing::GamificationTest;

using Figures = std::pair<int64_t, int64_t>;

// Active and focus seconds of a local date, as the tracking status, the tray and the check-in
// read them; {-1, -1} when the read fails.
Figures figures(Database::Conn& conn, const char* date) {
  auto day = parse_day(date);
  if (!day) return {-1, -1};
  auto read = day_activity(conn, *day);
  if (!read.ok()) return {-1, -1};
  return {read->active_sec, read->focus_sec};
}

TEST_F(DayTotalsTest, CountsNonIdleTimeOfEventsStartingOnTheLocalDate) {
  use_zone("CST-8");
  add_event("app_dev", at("2025-03-09T15:50:00Z"), 1800);       // 23:50 local, runs past midnight
  add_event("app_other", at("2025-03-10T01:00:00Z"), 600);      // 09:00 on 10 March
  add_event("app_dev", at("2025-03-10T02:00:00Z"), 900, true);  // idle
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES "
      "('frac', '2025-03-09T16:59:59.9+00:00', '2025-03-09T17:00:00.1+00:00', 'app_dev', 0)");
  auto conn = db->lock();
  EXPECT_EQ(figures(conn, "2025-03-09"), (Figures{1800, 1800}));
  EXPECT_EQ(figures(conn, "2025-03-10"), (Figures{601, 1}));
  EXPECT_EQ(figures(conn, "2025-03-11"), (Figures{0, 0}));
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
    EXPECT_EQ(figures(conn, "2025-03-10"), (Figures{4200, 3600}));
  }
  exec(
      "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) VALUES "
      "('app_dev', 'cat_other', 'x', 'x')");
  auto conn = db->lock();
  EXPECT_EQ(figures(conn, "2025-03-10"), (Figures{4200, 0}));
}

}  // namespace
}  // namespace dw
