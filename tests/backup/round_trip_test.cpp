// A backup made from the readers and imported into a fresh database gives back every row, but
// for the differences the backup forms carry on purpose.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backup_fixture.h"
#include "commands/app_state.h"
#include "commands/dispatch.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBackedUpTables[] = {"apps",
                                           "categories",
                                           "user_app_categories",
                                           "rules",
                                           "activity_events",
                                           "daily_agg",
                                           "heatmap_hourly",
                                           "goals",
                                           "goal_progress",
                                           "user_achievements",
                                           "check_ins",
                                           "streaks",
                                           "protection_shields",
                                           "user_level",
                                           "point_logs",
                                           "shield_usage"};

// Every row of the table, ordered, each value with its storage class.
std::vector<std::string> dump(Database& db, const std::string& table) {
  auto conn = db.lock();
  sqlite3_stmt* st = nullptr;
  const std::string sql = "SELECT * FROM " + table + " ORDER BY 1, 2";
  EXPECT_EQ(sqlite3_prepare_v2(conn.raw(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
  std::vector<std::string> rows;
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(st); ++i) {
      const int type = sqlite3_column_type(st, i);
      const char* value = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      row += std::string(sqlite3_column_name(st, i)) + "=" +
             (type == SQLITE_NULL ? "NULL" : std::to_string(type) + ":" + value) + " ";
    }
    rows.push_back(row);
  }
  sqlite3_finalize(st);
  return rows;
}

// Rows read with SQL, as the page reads them from other subsystems' commands.
Json rows_as_objects(Database& db, const std::string& sql, std::vector<std::string> keys) {
  Json out = Json::array();
  auto conn = db.lock();
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(conn.raw(), sql.c_str(), -1, &st, nullptr), SQLITE_OK);
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    Json object = Json::object();
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
      switch (sqlite3_column_type(st, i)) {
        case SQLITE_NULL:
          object.add(keys[i], Json());
          break;
        case SQLITE_INTEGER:
          object.add(keys[i], static_cast<int64_t>(sqlite3_column_int64(st, i)));
          break;
        default:
          object.add(keys[i],
                     std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
      }
    }
    out.push_back(std::move(object));
  }
  sqlite3_finalize(st);
  return out;
}

class RoundTrip : public testing::BackupTest {};

TEST_F(RoundTrip, EveryRowComesBackButForTheDocumentedDifferences) {
  fs::create_directories(icon_dir());
  testing::write_file(icon_dir() / "editor.png", "PNG");
  exec(R"(
    INSERT INTO apps VALUES ('editor', 'code', 'Editor', ?1, 'org.editor', '/opt/editor', '/usr/bin/code', 'editor.desktop'),
                            ('browser', 'firefox', 'Browser', NULL, NULL, NULL, NULL, NULL);
  )",
       (icon_dir() / "editor.png").string());
  exec(R"(
    INSERT INTO categories VALUES ('cat_mine', 'Mine', '#123456', 0.25, 'star', NULL, 1, 9);
    INSERT INTO user_app_categories VALUES ('editor', 'cat_mine', 'My editor',
      '2025-03-01T10:00:00+00:00', '2025-03-02T10:00:00.250+00:00');
    INSERT INTO rules VALUES ('focus_block', 'domain', 'news.example', NULL, 0.0, 1, 0),
                             ('focus_allow', 'process', 'code', NULL, 0.0, 1, 1);
    INSERT INTO activity_events VALUES
      ('e1', '2025-03-09T10:00:00.123+00:00', '2025-03-09T10:30:00+00:00', 'editor', 'h1', NULL, 1, 0, NULL),
      ('e2', '2025-03-09T10:30:00+00:00', '2025-03-09T10:45:00.000001+00:00', 'browser', NULL, 'docs.example', 1, 0, 'Docs'),
      ('e3', '2025-03-09T10:45:00.000001+00:00', '2025-03-09T11:00:00+00:00', 'browser', NULL, NULL, 0, 1, NULL);
    INSERT INTO daily_agg VALUES ('2025-03-09', 3600, 900, 1800, 2.5, 'editor,browser', '2025-03-09T23:00:00+00:00');
    INSERT INTO heatmap_hourly VALUES ('2025-03-09', 10, 2700, 900, 0.75);
    INSERT INTO goals VALUES ('g1', 'category_limit', 'Less news', 1800, 'seconds', 'cat_media', 1, 0,
                              '2025-03-01T09:00:00+00:00', '2025-03-02T09:00:00+00:00');
    INSERT INTO goal_progress VALUES ('gp1', 'g1', '2025-03-09', 600, 1800, 1, '2025-03-09T11:00:00.500+00:00'),
                                     ('gp2', 'g1', '2025-03-08', 0, 1800, 0, NULL);
    INSERT INTO user_achievements VALUES ('first_day', '2025-03-09T12:00:00+00:00', 100, 1);
    INSERT INTO check_ins VALUES ('2025-03-09', 3600, 1800, 0.5, 1, 0, '2025-03-09T22:00:00+00:00', 'quality', 20, 1.5, 30);
    INSERT INTO streaks VALUES ('s1', '2025-03-01', NULL, 9, 1, '[7]');
    UPDATE protection_shields SET total = 2, updated_at = '2025-03-09T22:00:00+00:00';
    INSERT INTO user_level VALUES ('main', 130, 2, 70, '2025-03-09T22:00:00+00:00');
    INSERT INTO point_logs VALUES ('p1', 'check_in', 30, 'Daily check-in', '2025-03-09T22:00:00+00:00'),
                                  ('p2', 'streak_bonus', 50, NULL, '2025-03-09T22:00:01+00:00');
    INSERT INTO shield_usage VALUES ('2025-03-05', '2025-03-06T08:00:00+00:00');
  )");

  // The document as the page assembles it from the readers.
  Json streaks = call_json("get_all_streaks");
  for (Json& s : streaks.as_array()) {
    for (auto& [key, value] : s.as_object()) {
      if (key == "rewardsClaimed") value = Json(value.dump());
    }
  }
  Json document = Json::object({
      {"apps", call_json("get_all_apps")},
      {"categories", call_json("get_all_categories")},
      {"userAppCategories",
       rows_as_objects(*db, "SELECT * FROM user_app_categories",
                       {"appId", "categoryId", "customName", "createdAt", "updatedAt"})},
      {"rules", call_json("get_all_rules")},
      {"events", call_json("get_events_since")},
      {"dailyAggs", call_json("get_all_daily_aggs")},
      {"heatmapHourly", call_json("get_all_heatmap_hourly")},
      {"goals", rows_as_objects(*db, "SELECT * FROM goals",
                                {"goalId", "goalType", "name", "targetValue", "targetUnit",
                                 "categoryId", "isLimit", "enabled", "createdAt", "updatedAt"})},
      {"goalProgress", call_json("get_goal_progress_since")},
      {"userAchievements", call_json("get_all_user_achievements")},
      {"checkIns", call_json("get_all_check_ins")},
      {"streaks", streaks},
      {"protectionShields", rows_as_objects(*db, "SELECT * FROM protection_shields",
                                            {"id", "total", "maxHold", "updatedAt"})},
      {"userLevels",
       rows_as_objects(*db, "SELECT * FROM user_level",
                       {"id", "totalPoints", "currentLevel", "pointsToNext", "updatedAt"})},
      {"pointLogs", call_json("get_point_logs_since")},
      {"shieldUsage", call_json("get_all_shield_usage")},
  });
  // Flags and booleans: the SQL rows carry 0/1 where the document wants true/false.
  for (const char* list : {"goals"}) {
    for (auto& [key, value] : document.as_object()) {
      if (key != list) continue;
      for (Json& row : value.as_array()) {
        for (auto& [field, v] : row.as_object()) {
          if (field == "isLimit" || field == "enabled") v = Json(v.as_int() == 1);
        }
      }
    }
  }

  // A fresh program with its own data directory.
  const fs::path other_dir = scratch() / "restored";
  fs::create_directories(other_dir);
  DatabasePtr restored = open_database(other_dir / "dayweaver.db");
  FakePlatform platform(clock);
  TaskRuntime tasks;
  auto state = make_app_state(restored, clock, platform, tasks, other_dir);
  auto reply = dispatch(*state, "import_restore_data", Json::object({{"data", document}}).dump());
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->find("eventsImported")->dump(), "3");

  // The differences the backup forms carry: date-times come back in the readers' form (Z), and
  // a point log without description reads "".
  exec(R"(
    UPDATE activity_events SET ts_start = replace(ts_start, '+00:00', 'Z'),
                               ts_end = replace(ts_end, '+00:00', 'Z');
    UPDATE goal_progress SET completed_at = replace(completed_at, '+00:00', 'Z');
    UPDATE user_achievements SET unlocked_at = replace(unlocked_at, '+00:00', 'Z');
    UPDATE check_ins SET created_at = replace(created_at, '+00:00', 'Z');
    UPDATE point_logs SET description = IFNULL(description, ''),
                          created_at = replace(created_at, '+00:00', 'Z');
  )");
  for (const char* table : kBackedUpTables) {
    EXPECT_EQ(dump(*restored, table), dump(*db, table)) << table;
  }
  // The icon path is kept; the file itself does not travel.
  EXPECT_FALSE(fs::exists(other_dir / "app_icons" / "editor.png"));
}

}  // namespace
}  // namespace dw
