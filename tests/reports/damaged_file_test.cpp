// A database file damaged in the middle of a day's events: every total read from it fails, none
// answers the part it could read as if it were the whole, and none leaves the connection inside a
// transaction that would fail every later write.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "gamification/achievement_metrics.h"
#include "gamification/day_metrics.h"
#include "platform/fake/headless_app.h"
#include "reports/top_apps.h"
#include "storage/app_usage_totals.h"
#include "storage/event_window.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw::testing {
namespace {

const Day kDay = parse_day("2025-03-01").value();

class DamagedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = damaged_file().string();
    {
      DatabasePtr db = Database::open(path).value();
      ASSERT_TRUE(init_schema(*db, clock_).ok());
      ASSERT_TRUE(seed_defaults(*db).ok());
      sql_exec(*db,
               "INSERT INTO apps (app_id, process_name, display_name) VALUES ('code', 'Code', "
               "'Code');"
               "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) "
               "VALUES ('code', 'cat_dev', '2025-03-01T00:00:00+00:00', "
               "'2025-03-01T00:00:00+00:00');"
               // 3,000 events of ten seconds from 01:00: 30,000 s in all.
               "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
               "INSERT INTO activity_events (id, ts_start, ts_end, app_id, input_active, idle) "
               "SELECT 'e' || i, strftime('%Y-%m-%dT%H:%M:%S+00:00', 1740790800 + 10 * i, "
               "'unixepoch'), strftime('%Y-%m-%dT%H:%M:%S+00:00', 1740790810 + 10 * i, "
               "'unixepoch'), 'code', 1, 0 FROM n;"
               "PRAGMA wal_checkpoint(TRUNCATE);");
      // A leaf in the middle of the span index (the day's reads) and of the table (the scans
      // over every event).
      for (const char* tree : {"idx_events_span", "activity_events"}) {
        const int64_t leaves =
            sql_int(*db, "SELECT COUNT(*) FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'", tree);
        ASSERT_GT(leaves, 2) << tree;
        damaged_pages_.push_back(
            sql_int(*db,
                    "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' "
                    "ORDER BY pageno LIMIT 1 OFFSET ?2",
                    tree, leaves / 2));
      }
      page_size_ = sql_int(*db, "PRAGMA page_size");
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    const std::string garbage(static_cast<size_t>(page_size_), '\xff');
    for (int64_t page : damaged_pages_) {
      file.seekp((page - 1) * page_size_);
      file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    ASSERT_TRUE(file.good());
    file.close();
    db_ = Database::open(path).value();
  }

  std::filesystem::path damaged_file() const { return dir_ / "dayweaver.db"; }

  ScopedZone zone_{"UTC"};
  TempDir dir_;
  PinnedClock clock_;
  std::vector<int64_t> damaged_pages_;
  int64_t page_size_ = 0;
  DatabasePtr db_;
};

TEST_F(DamagedFileTest, EveryTotalFailsInsteadOfAnsweringPartOfTheTime) {
  auto conn = db_->lock();
  auto usage = app_usage_in_window(conn, day_window(kDay));
  EXPECT_FALSE(usage.ok()) << "answered " << total_usage(usage.value()).active_sec << " s";
  EXPECT_FALSE(top_apps_in_window(conn, day_window(kDay), 10).ok());
  EXPECT_FALSE(day_measures(conn, kDay).ok());
  EXPECT_FALSE(app_usage_totals(conn).ok());
  if (!usage.ok()) {
    EXPECT_EQ(usage.error(), "database disk image is malformed");
  }

  // The achievement measures that read the day are not taken at all.
  AchievementMetrics metrics(conn, kDay, {});
  for (const char* metric : {"focus_session", "efficiency_streak"}) {
    EXPECT_EQ(metrics.value(metric, AchievementConditionType::Threshold), std::nullopt) << metric;
  }
}

TEST_F(DamagedFileTest, AFailedTotalLeavesTheConnectionFreeForTheNextWrites) {
  db_.reset();
  auto in_autocommit = [](HeadlessApp& app) {
    auto conn = app.state().db->lock();
    return sqlite3_get_autocommit(conn.raw()) != 0;
  };
  for (const char* command :
       {"get_usage_days", "get_total_focus_seconds", "get_detected_apps", "get_database_info"}) {
    SCOPED_TRACE(command);
    const std::filesystem::path data = dir_ / command;
    std::filesystem::create_directories(data);
    std::filesystem::copy_file(damaged_file(), data / "dayweaver.db");
    HeadlessApp::Options options;
    options.data_dir = data;
    options.start = at("2025-03-05T10:00:00Z");  // past the damage: new rows land elsewhere
    options.services.start_tracker = [](Tracker&) {};
    options.services.spawn_tracking_loop = [](AppState&) {};
    auto app = std::move(HeadlessApp::start(std::move(options)).value());
    app->pin(at("2025-03-05T10:00:00Z"));

    (void)app->call(command, "{}");
    app->settle();
    EXPECT_TRUE(in_autocommit(*app));
    FrontApp code;
    code.name = "Code";
    code.pid = 42;
    app->platform().set_front_app(code);
    ASSERT_TRUE(app->call("start_tracking", "{}").ok());
    app->settle();
    app->advance(std::chrono::seconds(600));
    const auto saved = app->call("set_kv_setting", R"({"key":"k","value":"v"})");
    EXPECT_TRUE(saved.ok()) << saved.error();
    EXPECT_TRUE(in_autocommit(*app));
    EXPECT_EQ(sql_int(*app->state().db,
                      "SELECT sum(unixepoch(ts_end) - unixepoch(ts_start)) FROM activity_events "
                      "WHERE ts_start >= '2025-03-05'"),
              600);
  }
}

}  // namespace
}  // namespace dw::testing
