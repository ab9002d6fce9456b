#pragma once
// A database file with the schema, the focus categories and one process rule of our own (no
// preset rules, so every figure comes from the events a test adds), a pinned clock and the time
// zone set for the test.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/datetime.h"
#include "core/uuid.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw::testing {

class GamificationTest : public ::testing::Test, protected SqlHelpers {
 protected:
  void SetUp() override {
    zone_.emplace("UTC");
    path_ = (dir_ / "dayweaver.db").string();
    db = Database::open(path_).value();
    ASSERT_TRUE(init_schema(*db, clock).ok());
    exec(
        "INSERT INTO categories (category_id, name, color) VALUES "
        "('cat_dev', 'dev', '#000001'), ('cat_design', 'design', '#000002'), "
        "('cat_docs', 'docs', '#000003'), ('cat_other', '其他', '#666666')");
    exec(
        "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score) "
        "VALUES ('r_dev', 'process', 'devtool', 'cat_dev', 0.9)");
    exec(
        "INSERT INTO apps (app_id, process_name, display_name) VALUES "
        "('app_dev', 'devtool', 'Dev Tool'), ('app_other', 'chatter', 'Chatter')");
  }

  void TearDown() override {
    db.reset();
    zone_.reset();
  }

  static void use_zone(const char* tz) { set_local_zone(tz); }

  const std::string& path() const { return path_; }
  Database& database() override { return *db; }

  // An event of `seconds` in the focus application (or another one) starting at `start`.
  void add_event(const char* app_id, DateTime start, int64_t seconds, bool idle = false) {
    exec(
        "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        new_uuid(), start, start.plus_seconds(seconds), app_id, idle);
  }
  // Today's focus and other active time, from the start of the clock's local day.
  void add_today(int64_t focus_sec, int64_t other_sec = 0) {
    const DateTime start = local_day_start(today(clock)).plus_seconds(60);
    if (focus_sec > 0) add_event("app_dev", start, focus_sec);
    if (other_sec > 0) add_event("app_other", start.plus_seconds(focus_sec), other_sec);
  }

  // `end_date` absent: a NULL end date.
  void set_streak(int32_t length, std::optional<std::string> end_date, const char* id = "s1") {
    exec(
        "INSERT INTO streaks (streak_id, start_date, end_date, length, is_current, "
        "rewards_claimed) VALUES (?1, '2000-01-01', ?2, ?3, 1, '[]')",
        id, end_date, length);
  }
  void set_shields(int total) { exec("UPDATE protection_shields SET total = ?1", total); }
  int64_t shields() { return scalar("SELECT total FROM protection_shields WHERE id = 'main'"); }
  int64_t level_total() { return scalar("SELECT total_points FROM user_level WHERE id = 'main'"); }

  PinnedClock clock{at("2025-03-10T12:00:00Z")};
  DatabasePtr db;

 private:
  TempDir dir_;
  std::string path_;
  std::optional<ScopedZone> zone_;
};

}  // namespace dw::testing
