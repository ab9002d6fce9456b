// Copying, clearing, counting and describing the database.

#include "backup/data_maintenance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <string>

#include "backup_fixture.h"
#include "storage/activity_totals.h"
#include "storage/app_usage_totals.h"
#include "storage/event_totals.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

class DataMaintenance : public testing::BackupTest {
 protected:
  // One row in every table a scope may clear, and in those no scope touches.
  void fill_every_table() {
    exec(R"(
      INSERT INTO apps (app_id, process_name, display_name) VALUES ('a', 'p', 'd');
      INSERT INTO user_app_categories VALUES ('a', 'cat_dev', NULL, 'c', 'u');
      INSERT INTO activity_events (id, ts_start, ts_end, app_id)
        VALUES ('e', '2025-03-10T08:00:00+00:00', '2025-03-10T09:00:00+00:00', 'a');
      INSERT INTO daily_agg (date, updated_at) VALUES ('2025-03-10', 'u');
      INSERT INTO heatmap_hourly (date, hour) VALUES ('2025-03-10', 8);
      INSERT INTO goals VALUES ('g', 'daily_focus', 'G', 1, 'seconds', NULL, 0, 1, 'c', 'u');
      INSERT INTO goal_progress VALUES ('gp', 'g', '2025-03-10', 1, 1, 0, NULL);
      INSERT INTO user_achievements VALUES ('x', 'u', 1, 0);
      INSERT INTO check_ins (date, created_at) VALUES ('2025-03-10', 'c');
      INSERT INTO streaks VALUES ('s', '2025-03-10', NULL, 1, 1, NULL);
      INSERT INTO shield_usage VALUES ('2025-03-09', 'u');
      INSERT INTO user_level (id, updated_at) VALUES ('main', 'u');
      INSERT INTO point_logs VALUES ('p', 'share', 1, NULL, 'c');
      INSERT INTO daily_quests (date, quest_type, target_value, reward_points)
        VALUES ('2025-03-10', 'q', 1, 1);
      INSERT INTO settings VALUES ('theme', 'dark');
      INSERT INTO focus_sessions (id, started_at, target_sec) VALUES ('f', 's', 1);
      INSERT INTO milestone_events VALUES ('m', 't', 's', 0, 'c');
    )");
  }
  // Events of two applications beside fill_every_table's one: idle, at night, over two days.
  void add_events() {
    exec(R"(
      INSERT INTO apps (app_id, process_name, display_name) VALUES ('b', 'p', 'd');
      INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES
        ('e1', '2025-03-08T09:00:00+00:00', '2025-03-08T10:00:00+00:00', 'a', 0),
        ('e2', '2025-03-09T22:30:00+00:00', '2025-03-09T23:00:00+00:00', 'b', 0),
        ('e3', '2025-03-10T07:00:00+00:00', '2025-03-10T07:20:00+00:00', 'b', 1);
    )");
  }
  // The tables that hold rows, in a fixed order.
  std::string tables_with_rows() {
    std::string out;
    for (const char* table : {"activity_events",
                              "daily_agg",
                              "heatmap_hourly",
                              "user_achievements",
                              "check_ins",
                              "streaks",
                              "protection_shields",
                              "shield_usage",
                              "user_level",
                              "point_logs",
                              "daily_quests",
                              "goal_progress",
                              "apps",
                              "user_app_categories",
                              "goals",
                              "settings",
                              "categories",
                              "rules",
                              "focus_sessions",
                              "milestone_events"}) {
      if (scalar("SELECT COUNT(*) FROM " + std::string(table)) > 0) {
        out += (out.empty() ? "" : " ") + std::string(table);
      }
    }
    return out;
  }
};

TEST_F(DataMaintenance, EachScopeEmptiesItsTablesAndNoOthers) {
  const std::string untouched = "categories rules focus_sessions milestone_events";
  const std::string activity = "activity_events daily_agg heatmap_hourly";
  const std::string gamification =
      "user_achievements check_ins streaks protection_shields shield_usage user_level "
      "point_logs daily_quests goal_progress";
  const std::string rest = "apps user_app_categories goals settings";
  struct Case {
    const char* scope;
    std::string left;
  };
  const Case cases[] = {
      {"activity", gamification + " " + rest + " " + untouched},
      {"gamification", activity + " " + rest + " " + untouched},
      {"all", untouched},
  };
  for (const Case& c : cases) {
    fill_every_table();
    EXPECT_EQ(call("clear_data", std::string(R"({"scope":")") + c.scope + "\"}"), "null");
    EXPECT_EQ(tables_with_rows(), c.left) << c.scope;
    exec(
        "DELETE FROM activity_events; DELETE FROM daily_agg; DELETE FROM heatmap_hourly; "
        "DELETE FROM user_achievements; DELETE FROM check_ins; DELETE FROM streaks; "
        "DELETE FROM shield_usage; DELETE FROM user_level; DELETE FROM point_logs; "
        "DELETE FROM daily_quests; DELETE FROM goal_progress; DELETE FROM user_app_categories; "
        "DELETE FROM apps; DELETE FROM goals; DELETE FROM settings; "
        "DELETE FROM focus_sessions; DELETE FROM milestone_events");
  }
  // After a clear the shield row is gone until something brings it back.
  EXPECT_EQ(call_json("get_local_data_counts").find("shields")->as_int(), 0);
  EXPECT_EQ(call("get_kv_setting", R"({"key":"theme"})"), "null");
}

TEST_F(DataMaintenance, AWrongScopeChangesNothing) {
  fill_every_table();
  const std::string before = tables_with_rows();
  for (const char* scope : {"Activity", " all", "", "all "}) {
    EXPECT_EQ(
        call("clear_data", std::string(R"({"scope":")") + scope + "\"}"),
        std::string("error: 无效的清理范围: ") + scope + "，允许的值: activity, gamification, all");
  }
  EXPECT_EQ(call("clear_data", "{}"),
            "error: invalid args `scope` for command `clear_data`: command clear_data missing "
            "required key scope");
  EXPECT_EQ(tables_with_rows(), before);
}

TEST_F(DataMaintenance, AFailedDeletionLeavesEveryTableAsItWas) {
  fill_every_table();
  // A reference from a table no scope clears keeps the applications from being deleted.
  exec(
      "CREATE TABLE pinned (app_id TEXT REFERENCES apps(app_id)); INSERT INTO pinned VALUES ('a')");
  EXPECT_EQ(call("clear_data", R"({"scope":"all"})"),
            "error: 清理数据失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);
}

TEST_F(DataMaintenance, ClearingSucceedsOnceCommittedEvenWhenCompactionFails) {
  fill_every_table();
  // Compaction attaches a scratch database; with no attachments allowed it fails after the
  // deletions were committed.
  sqlite3_limit(db->lock().raw(), SQLITE_LIMIT_ATTACHED, 0);
  EXPECT_EQ(call("clear_data", R"({"scope":"activity"})"), "null");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 1);
}

// The names of the triggers the connection runs while the object lives.
class TriggerTrace {
 public:
  explicit TriggerTrace(Database& db) : db_(db) {
    auto conn = db_.lock();
    sqlite3_trace_v2(conn.raw(), SQLITE_TRACE_STMT, &TriggerTrace::on_statement, this);
  }
  ~TriggerTrace() {
    auto conn = db_.lock();
    sqlite3_trace_v2(conn.raw(), 0, nullptr, nullptr);
  }
  TriggerTrace(const TriggerTrace&) = delete;
  TriggerTrace& operator=(const TriggerTrace&) = delete;

  std::set<std::string> fired() {
    auto conn = db_.lock();
    return fired_;
  }

 private:
  // A trigger's program starts with the text "-- TRIGGER name".
  static int on_statement(unsigned, void* self, void*, void* text) {
    const std::string_view sql = static_cast<const char*>(text);
    if (sql.starts_with("-- TRIGGER ")) {
      static_cast<TriggerTrace*>(self)->fired_.insert(std::string(sql.substr(11)));
    }
    return 0;
  }

  Database& db_;
  std::set<std::string> fired_;
};

// Events, active days and seconds per application: from the all-time totals, or the plain way.
std::string totals_kept(Database& db) {
  auto conn = lock_with_event_totals(db);
  std::string out = "events " + std::to_string(event_count(conn).value()) + ", days";
  const ActivityTotals activity = activity_totals(conn).value();
  for (const std::string& day : activity.active_days) out += " " + day;
  const auto usage = app_usage_totals(conn).value();
  const std::map<std::string, AppUsageTotal> apps(usage.begin(), usage.end());
  for (const auto& [id, app] : apps) {
    auto it = activity.apps.find(id);
    out += ", " + id + " " + std::to_string(it != activity.apps.end() ? it->second.active_sec : 0) +
           "/" + std::to_string(app.total_sec);
  }
  return out;
}

std::string totals_from_sql(Database& db) {
  return "events " + testing::sql_text(db, "SELECT CAST(count(*) AS TEXT) FROM activity_events") +
         ", days" +
         testing::sql_text(db,
                           "SELECT ifnull(group_concat(' ' || day, ''), '') FROM (SELECT DISTINCT "
                           "date(ts_start, 'localtime') AS day FROM activity_events WHERE idle = 0 "
                           "ORDER BY day)") +
         testing::sql_text(
             db,
             "SELECT ifnull(group_concat(', ' || app_id || ' ' || active || '/' || total, ''), '') "
             "FROM (SELECT app_id, sum(CASE WHEN idle = 0 THEN unixepoch(ts_end) - "
             "unixepoch(ts_start) ELSE 0 END) AS active, sum(unixepoch(ts_end) - "
             "unixepoch(ts_start)) AS total FROM activity_events GROUP BY app_id ORDER BY app_id)");
}

enum class Fault { kNone, kDeletion, kCompaction };
struct ClearCase {
  const char* name;
  const char* scope;
  bool while_built;  // right after a start, the totals' build under way
  Fault fault;
  const char* answer;
};

void PrintTo(const ClearCase& c, std::ostream* out) { *out << c.name; }

class ClearingEvents : public DataMaintenance, public ::testing::WithParamInterface<ClearCase> {};

// The totals' triggers, and those of a build under way, would run for every deleted event; none
// runs, and the totals answer as the events stand afterwards, however the clearing ended.
TEST_P(ClearingEvents, NoTriggerRunsForTheDeletedEventsAndTheTotalsStayRight) {
  const ClearCase& c = GetParam();
  fill_every_table();
  add_events();
  if (c.fault == Fault::kDeletion) {
    exec(
        "CREATE TABLE pinned (app_id TEXT REFERENCES apps(app_id)); "
        "INSERT INTO pinned VALUES ('a')");
  }
  if (c.fault == Fault::kCompaction) sqlite3_limit(db->lock().raw(), SQLITE_LIMIT_ATTACHED, 0);
  std::promise<void> scanning, go_on;
  if (c.while_built) {
    start_event_totals(*db, [&] {
      scanning.set_value();
      go_on.get_future().wait();
    });
    scanning.get_future().wait();
  } else {
    (void)lock_with_event_totals(*db);
  }
  const int64_t events = scalar("SELECT count(*) FROM activity_events");
  {
    TriggerTrace trace(*db);
    EXPECT_EQ(call("clear_data", std::string(R"({"scope":")") + c.scope + "\"}"), c.answer);
    if (c.while_built) go_on.set_value();
    db->background().wait();
    EXPECT_EQ(trace.fired(), std::set<std::string>{});
  }
  EXPECT_EQ(scalar("SELECT count(*) FROM activity_events"),
            c.fault == Fault::kDeletion ? events : 0);
  EXPECT_EQ(totals_kept(*db), totals_from_sql(*db));
}

INSTANTIATE_TEST_SUITE_P(
    , ClearingEvents,
    ::testing::Values(ClearCase{"Activity", "activity", false, Fault::kNone, "null"},
                      ClearCase{"AllWhileBuilt", "all", true, Fault::kNone, "null"},
                      ClearCase{"AllFailingDeletion", "all", false, Fault::kDeletion,
                                "error: 清理数据失败: FOREIGN KEY constraint failed"},
                      ClearCase{"AllFailingDeletionWhileBuilt", "all", true, Fault::kDeletion,
                                "error: 清理数据失败: FOREIGN KEY constraint failed"},
                      ClearCase{"ActivityFailingCompactionWhileBuilt", "activity", true,
                                Fault::kCompaction, "null"}),
    [](const ::testing::TestParamInfo<ClearCase>& info) { return info.param.name; });

// Every table's rows, the schema and the pages, as the file holds them.
std::string file_contents(Database& db) {
  auto conn = db.lock();
  std::string out;
  const auto tables =
      query_all(conn, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name",
                read_text)
          .value();
  for (const std::string& table : tables) {
    out += table + ":";
    Statement st = Statement::prepare(conn, "SELECT * FROM \"" + table + "\"").value();
    while (st.step().value()) {
      for (int i = 0; i < sqlite3_column_count(st.raw()); ++i) {
        const auto* value = sqlite3_column_text(st.raw(), i);
        out += value ? " " + std::string(reinterpret_cast<const char*>(value)) : " NULL";
      }
      out += ";";
    }
    out += "\n";
  }
  for (const char* sql :
       {"SELECT group_concat(type || ' ' || name || ' ' || ifnull(sql, ''), '\n') FROM "
        "(SELECT * FROM sqlite_master ORDER BY name)",
        "SELECT 'pages ' || page_count || ', free ' || freelist_count FROM pragma_page_count, "
        "pragma_freelist_count"}) {
    out += query_one(conn, sql, read_text).value() + "\n";
  }
  return out;
}

TEST_F(DataMaintenance, ClearingLeavesTheFileAsTheStatementsAloneDo) {
  fill_every_table();
  add_events();
  const std::pair<ClearScope, const char*> cases[] = {
      {ClearScope::kActivity,
       "BEGIN DEFERRED; DELETE FROM activity_events; DELETE FROM daily_agg; "
       "DELETE FROM heatmap_hourly; COMMIT; VACUUM"},
      {ClearScope::kAll,
       "BEGIN DEFERRED; DELETE FROM activity_events; DELETE FROM daily_agg; "
       "DELETE FROM heatmap_hourly; DELETE FROM user_achievements; DELETE FROM check_ins; "
       "DELETE FROM streaks; DELETE FROM protection_shields; DELETE FROM shield_usage; "
       "DELETE FROM user_level; DELETE FROM point_logs; DELETE FROM daily_quests; "
       "DELETE FROM goal_progress; DELETE FROM apps; DELETE FROM user_app_categories; "
       "DELETE FROM goals; DELETE FROM settings; COMMIT; VACUUM"}};
  int n = 0;
  for (const auto& [scope, statements] : cases) {
    const fs::path cleared = scratch() / ("cleared" + std::to_string(n) + ".db");
    const fs::path reference = scratch() / ("reference" + std::to_string(n++) + ".db");
    exec("VACUUM INTO ?1", cleared.string());
    exec("VACUUM INTO ?1", reference.string());
    DatabasePtr by_command = Database::open(cleared.string()).value();
    DatabasePtr alone = Database::open(reference.string()).value();
    (void)lock_with_event_totals(*by_command);  // built, as the program keeps them
    ASSERT_TRUE(clear_data(*by_command, scope).ok());
    by_command->background().wait();
    testing::sql_exec(*alone, statements);
    EXPECT_EQ(file_contents(*by_command), file_contents(*alone));
  }
}

TEST_F(DataMaintenance, TheCopyIsAWholeDatabaseAndAnExistingFileIsRefused) {
  fill_every_table();
  const fs::path copy = scratch() / "copy.db";
  EXPECT_EQ(call("backup_database", R"({"destPath":")" + copy.string() + "\"}"), "null");
  auto opened = Database::open(copy.string());
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ(testing::sql_int(**opened, "SELECT COUNT(*) FROM activity_events"), 1);
  const auto size = fs::file_size(copy);

  EXPECT_EQ(call("backup_database", R"({"destPath":")" + copy.string() + "\"}"),
            "error: 备份数据库失败: output file already exists");
  EXPECT_EQ(fs::file_size(copy), size);
  const std::string missing_dir = (scratch() / "no" / "dir.db").string();
  EXPECT_EQ(call("backup_database", R"({"destPath":")" + missing_dir + "\"}"),
            "error: 备份数据库失败: unable to open database: " + missing_dir);
  for (const char* refused : {"", ":memory:", "file:copy2.db?mode=memory"}) {
    EXPECT_EQ(call("backup_database", std::string(R"({"destPath":")") + refused + "\"}"),
              std::string("error: 备份数据库失败: 无效的备份路径: \"") + refused + "\"");
  }
}

TEST_F(DataMaintenance, TheDescriptionCountsEventsDaysAndApplications) {
  exec(R"(
    INSERT INTO apps (app_id, process_name, display_name) VALUES ('a', 'p', 'd'), ('b', 'p', 'd');
    INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES
      ('1', '2025-03-10T01:00:00+00:00', 'e', 'a', 0),
      ('2', '2025-03-10T23:00:00+00:00', 'e', 'a', 0),
      ('3', '2025-03-11T12:00:00+00:00', 'e', 'a', 1),
      ('4', 'not a time', 'e', 'a', 0);
  )");
  Json info = call_json("get_database_info");
  EXPECT_EQ(info.find("sizeBytes")->as_uint(), fs::file_size(data_dir() / "dayweaver.db"));
  EXPECT_EQ(info.find("eventCount")->as_int(), 4);
  EXPECT_EQ(info.find("trackedDays")->as_int(), 1);
  EXPECT_EQ(info.find("appCount")->as_int(), 2);
  {
    // The days are the machine's local days at the time of the call.
    testing::ScopedZone zone("America/New_York");
    EXPECT_EQ(call_json("get_database_info").find("trackedDays")->as_int(), 2);
    // Years written with a sign or fewer than four digits have their own local days.
    exec(R"(INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES
      ('5', '-0001-12-30T12:00:00Z', 'e', 'a', 0), ('6', '0000-01-01T02:00:00+00:00', 'e', 'a', 0))");
    EXPECT_EQ(call_json("get_database_info").find("trackedDays")->as_int(), 4);
    exec("DELETE FROM activity_events WHERE id IN ('5', '6')");
  }
  // A database that cannot answer describes itself as zeros.
  exec("DROP TABLE activity_events; DROP TABLE user_app_categories; DROP TABLE apps");
  auto broken = database_info(*db);
  EXPECT_EQ(broken.event_count, 0);
  EXPECT_EQ(broken.tracked_days, 0);
  EXPECT_EQ(broken.app_count, 0);
  EXPECT_GT(broken.size_bytes, 0u);
}

TEST_F(DataMaintenance, CountsIncludeSeededRowsAndTolerateTwoMissingTables) {
  const Json fresh = call_json("get_local_data_counts");
  EXPECT_EQ(fresh.dump(),
            R"({"apps":0,"categories":7,"events":0,"checkIns":0,"goals":0,"achievements":0,)"
            R"("dailyAggs":0,"heatmapHourly":0,"rules":)" +
                std::to_string(scalar("SELECT COUNT(*) FROM rules")) +
                R"(,"streaks":0,"pointLogs":0,"userLevels":0,"shields":1,"goalProgress":0,)"
                R"("userAppCategories":0,"shieldUsage":0})");
  exec("DROP TABLE user_achievements; DROP TABLE user_level");
  EXPECT_EQ(call_json("get_local_data_counts").dump(), fresh.dump());
  exec("DROP TABLE shield_usage");
  EXPECT_EQ(call("get_local_data_counts"), "error: 获取数据行数失败: no such table: shield_usage");
}

}  // namespace
}  // namespace dw
