#include "storage/schema.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/clock.h"
#include "storage/database.h"
#include "storage/statement.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw {
namespace {

using testing::PinnedClock;
using testing::sql_exec;
using testing::sql_int;
using testing::TempDir;

class SchemaTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = (dir_ / "dayweaver.db").string(); }

  DatabasePtr start() {
    auto db = Database::open(path_);
    EXPECT_TRUE(db.ok()) << db.error();
    auto schema = init_schema(**db, clock_);
    EXPECT_TRUE(schema.ok()) << schema.error();
    auto seed = seed_defaults(**db);
    EXPECT_TRUE(seed.ok()) << seed.error();
    return *db;
  }

  static std::vector<std::string> columns(Database& db, const std::string& table) {
    auto conn = db.lock();
    auto r =
        query_all(conn, "SELECT name FROM pragma_table_info(?1) ORDER BY cid", read_text, table);
    return r.ok() ? *r : std::vector<std::string>{};
  }

  TempDir dir_;
  std::string path_;
  PinnedClock clock_;
};

TEST_F(SchemaTest, NewFileGetsTablesIndexesAndSeeds) {
  auto db = start();
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%'"),
            22);
  EXPECT_EQ(
      sql_int(*db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"),
      12);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM categories"), 7);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM rules WHERE enabled = 1 AND is_focus_whitelist = 0"),
            155);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM rules WHERE match_type = 'process'"), 132);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM rules WHERE match_type = 'domain'"), 23);
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM protection_shields WHERE id = 'main' AND total = 0 AND "
                    "max_hold = 2 AND updated_at = '2025-03-01T08:15:30+00:00'"),
            1);
  EXPECT_EQ(columns(*db, "activity_events").back(), "page_title");
  EXPECT_EQ(columns(*db, "rules").back(), "is_focus_whitelist");
  auto achievements = columns(*db, "achievements");
  ASSERT_GE(achievements.size(), 2u);
  EXPECT_EQ(achievements[achievements.size() - 2], "start_date");
  EXPECT_EQ(achievements.back(), "end_date");
}

TEST_F(SchemaTest, SecondStartChangesNothingButRestoresDeletedPresets) {
  {
    auto db = start();
    sql_exec(*db,
             "UPDATE protection_shields SET total = 1, max_hold = 3;"
             "DELETE FROM rules WHERE rule_id = 'rule_steam';"
             "UPDATE rules SET productivity_score = 0.2, enabled = 0 WHERE rule_id = 'rule_slack';"
             "DELETE FROM categories WHERE category_id = 'cat_other';");
  }
  clock_.set(DateTime::from_unix(1750000000));
  auto db = start();
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM protection_shields WHERE total = 1 AND max_hold = 3 AND "
                    "updated_at = '2025-03-01T08:15:30+00:00'"),
            1);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM categories"), 6);
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM rules WHERE rule_id = 'rule_steam' AND enabled = 1 AND "
                    "productivity_score = -0.6 AND category_id = 'cat_media'"),
            1);
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM rules WHERE rule_id = 'rule_slack' AND enabled = 0 AND "
                    "productivity_score = 0.2"),
            1);
}

TEST_F(SchemaTest, EarlierLayoutIsUpgraded) {
  {
    auto db = Database::open(path_);
    ASSERT_TRUE(db.ok());
    sql_exec(**db,
             "CREATE TABLE apps (app_id TEXT PRIMARY KEY, process_name TEXT NOT NULL, "
             "display_name TEXT NOT NULL, icon_path TEXT);"
             "CREATE TABLE activity_events (id TEXT PRIMARY KEY, ts_start TEXT NOT NULL, "
             "ts_end TEXT NOT NULL, app_id TEXT NOT NULL REFERENCES apps(app_id), "
             "window_title_hash TEXT, url_domain TEXT, input_active INTEGER NOT NULL DEFAULT 1, "
             "idle INTEGER NOT NULL DEFAULT 0);"
             "CREATE TABLE rules (rule_id TEXT PRIMARY KEY, match_type TEXT NOT NULL, "
             "pattern TEXT NOT NULL, category_id TEXT, productivity_score REAL NOT NULL, "
             "enabled INTEGER NOT NULL DEFAULT 1);"
             "INSERT INTO apps VALUES ('a', 'A', 'A', NULL);"
             "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
             "('e1', '2025-03-01T08:00:00+00:00', '2025-03-01T08:01:00+00:00', 'a');"
             "INSERT INTO rules VALUES ('mine', 'process', 'X', NULL, 0.1, 1);"
             "CREATE INDEX idx_events_date_local ON activity_events(ts_start);");
  }
  auto db = start();
  EXPECT_EQ(columns(*db, "apps"),
            (std::vector<std::string>{"app_id", "process_name", "display_name", "icon_path",
                                      "bundle_id", "bundle_path", "exe_path", "desktop_id"}));
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM activity_events WHERE page_title IS NULL"), 1);
  EXPECT_EQ(sql_int(*db,
                    "SELECT COUNT(*) FROM rules WHERE rule_id = 'mine' AND "
                    "is_focus_whitelist = 0"),
            1);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_events_date_local'"),
            0);
  sql_exec(*db,
           "INSERT INTO activity_events (id, ts_start, ts_end, app_id, page_title) VALUES "
           "('e2', '2025-03-01T08:01:00+00:00', '2025-03-01T08:02:00+00:00', 'a', 'title');");
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM activity_events"), 2);
}

TEST_F(SchemaTest, ForeignKeysHoldEvenWithInsertOrIgnore) {
  auto db = start();
  auto conn = db->lock();
  auto r = execute(conn,
                   "INSERT OR IGNORE INTO activity_events (id, ts_start, ts_end, app_id) "
                   "VALUES ('e', 'x', 'y', 'no_such_app')");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("FOREIGN KEY"), std::string::npos) << r.error();
  auto rule = execute(conn,
                      "INSERT OR IGNORE INTO rules (rule_id, match_type, pattern, category_id, "
                      "productivity_score) VALUES ('r', 'process', 'p', 'cat_none', 0)");
  EXPECT_FALSE(rule.ok());
}

TEST_F(SchemaTest, PresetRuleWithMissingCategoryIsSkipped) {
  {
    auto db = start();
    sql_exec(*db,
             "DELETE FROM rules WHERE category_id = 'cat_media';"
             "DELETE FROM categories WHERE category_id = 'cat_media';");
  }
  auto db = start();
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM rules WHERE category_id = 'cat_media'"), 0);
  EXPECT_EQ(sql_int(*db, "SELECT COUNT(*) FROM rules"), 155 - 22);
}

TEST_F(SchemaTest, NotADatabaseFails) {
  {
    FILE* f = fopen(path_.c_str(), "w");
    fputs("this is not a database file, just some text that is long enough to matter\n", f);
    fclose(f);
  }
  auto db = Database::open(path_);
  ASSERT_TRUE(db.ok());
  auto r = init_schema(**db, clock_);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("not a database"), std::string::npos) << r.error();
}

}  // namespace
}  // namespace dw
