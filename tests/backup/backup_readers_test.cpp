// The bulk readers as the page receives them: record forms, the since filters, and which icon
// files may be embedded.

#include "backup/backup_readers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "backup_fixture.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

class BackupReaders : public testing::BackupTest {};

TEST_F(BackupReaders, EmptyTablesGiveEmptyArrays) {
  exec("DELETE FROM protection_shields; DELETE FROM rules; DELETE FROM categories");
  for (const char* name :
       {"get_all_apps", "get_all_categories", "get_all_rules", "get_events_since",
        "get_all_check_ins", "get_all_streaks", "get_all_user_achievements", "get_point_logs_since",
        "get_goal_progress_since", "get_all_daily_aggs", "get_daily_aggs_since",
        "get_all_heatmap_hourly", "get_heatmap_hourly_since", "get_all_shield_usage"}) {
    EXPECT_EQ(call(name), "[]") << name;
  }
}

TEST_F(BackupReaders, RecordsAreWrittenInTheirBackupForms) {
  exec(R"(
    DELETE FROM rules;
    INSERT INTO apps (app_id, process_name, display_name) VALUES ('a', 'p', 'd');
    INSERT INTO rules VALUES ('r1', 'nonsense', 'x', NULL, 0.25, 2, 1),
                             ('r2', 'domain', 'y', 'cat_dev', 1, 1, 0);
    INSERT INTO activity_events VALUES
      ('e1', '2024-05-01T10:00:00.5+00:00', 'broken', 'a', NULL, 'd.com', 1, 0, 'Title'),
      ('e2', '2024-05-01T11:00:00.000001+00:00', '2024-05-01T12:00:00+00:00', 'a', 'h', NULL,
       0, 1, NULL);
    INSERT INTO goal_progress VALUES (NULL, 'g', '2024-05-01', 1, 2, 1, '2024-05-01T08:00:00+00:00');
    INSERT INTO check_ins (date, created_at, tier, base_points, bonus_multiplier, total_points)
      VALUES ('2024-05-01', '2024-05-01T20:00:00+00:00', 'legendary', NULL, NULL, NULL);
    INSERT INTO streaks VALUES ('s', '2024-05-01', NULL, 3, 1, 'not json');
    INSERT INTO point_logs VALUES ('p', 'share', 5, NULL, '2024-05-01T09:00:00+00:00');
    INSERT INTO user_achievements VALUES ('u', '2024-05-01T09:00:00+00:00', 100, 1);
    INSERT INTO daily_agg VALUES ('2024-05-01', 1, 2, 3, 0.5, NULL, '2024-05-01 raw');
    INSERT INTO heatmap_hourly VALUES ('2024-05-01', 9, 1, 2, 0.1);
    INSERT INTO shield_usage VALUES ('2024-05-01', 'used raw');
  )");
  EXPECT_EQ(call("get_all_rules"),
            R"([{"ruleId":"r1","matchType":"process","pattern":"x","categoryId":"",)"
            R"("productivityScore":0.25,"enabled":false,"isFocusWhitelist":true},)"
            R"({"ruleId":"r2","matchType":"domain","pattern":"y","categoryId":"cat_dev",)"
            R"("productivityScore":1.0,"enabled":true,"isFocusWhitelist":false}])");
  EXPECT_EQ(call("get_events_since"),
            R"([{"id":"e1","tsStart":"2024-05-01T10:00:00.500Z","tsEnd":"2025-03-10T12:00:00Z",)"
            R"("appId":"a","windowTitleHash":null,"urlDomain":"d.com","pageTitle":"Title",)"
            R"("inputActive":true,"idle":false},)"
            R"({"id":"e2","tsStart":"2024-05-01T11:00:00.000001Z",)"
            R"("tsEnd":"2024-05-01T12:00:00Z","appId":"a","windowTitleHash":"h",)"
            R"("urlDomain":null,"pageTitle":null,"inputActive":false,"idle":true}])");
  EXPECT_EQ(call("get_goal_progress_since"),
            R"([{"goalId":"g","date":"2024-05-01","currentValue":1,"targetValue":2,)"
            R"("completed":true,"completedAt":"2024-05-01T08:00:00Z"}])");
  EXPECT_EQ(call("get_all_check_ins"),
            R"([{"date":"2024-05-01","activeSec":0,"focusSec":0,"efficiency":0.0,)"
            R"("isValid":false,"isMakeup":false,"createdAt":"2024-05-01T20:00:00Z","tier":null,)"
            R"("basePoints":null,"bonusMultiplier":null,"totalPoints":null}])");
  EXPECT_EQ(call("get_all_streaks"),
            R"([{"streakId":"s","startDate":"2024-05-01","endDate":null,"length":3,)"
            R"("isCurrent":true,"rewardsClaimed":[]}])");
  // A NULL description (as an import may store it) reads as "", so the next backup still works.
  EXPECT_EQ(call("get_point_logs_since"),
            R"([{"logId":"p","source":"share","points":5,"description":"",)"
            R"("createdAt":"2024-05-01T09:00:00Z"}])");
  EXPECT_EQ(call("get_all_user_achievements"),
            R"([{"achievementId":"u","unlockedAt":"2024-05-01T09:00:00Z","progress":100,)"
            R"("notified":true}])");
  EXPECT_EQ(call("get_all_daily_aggs"),
            R"([{"date":"2024-05-01","totalActiveSec":1,"totalIdleSec":2,"focusSec":3,)"
            R"("scoreSum":0.5,"topAppIds":null,"updatedAt":"2024-05-01 raw"}])");
  EXPECT_EQ(call("get_all_heatmap_hourly"),
            R"([{"date":"2024-05-01","hour":9,"activeSec":1,"idleSec":2,"scoreAvg":0.1}])");
  EXPECT_EQ(call("get_all_shield_usage"), R"([{"date":"2024-05-01","usedAt":"used raw"}])");
  EXPECT_EQ(call("get_all_apps"),
            R"([{"appId":"a","processName":"p","displayName":"d","iconPath":null,)"
            R"("iconData":null,"bundleId":null,"bundlePath":null,"exePath":null,)"
            R"("desktopId":null}])");
}

TEST_F(BackupReaders, SinceFiltersCompareTheStoredTexts) {
  exec(R"(
    INSERT INTO apps (app_id, process_name, display_name) VALUES ('a', 'p', 'd');
    INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES
      ('e1', '2024-05-01T10:00:00+00:00', '2024-05-01T10:00:00+00:00', 'a'),
      ('e2', '2024-05-02T10:00:00+00:00', '2024-05-02T10:00:00+00:00', 'a');
    INSERT INTO goal_progress VALUES ('1', 'g', '2024-05-01', 1, 1, 0, NULL),
                                     ('2', 'g', '2024-05-02', 1, 1, 0, NULL);
    INSERT INTO heatmap_hourly VALUES ('2024-05-01', 1, 1, 1, 0), ('2024-05-02', 1, 1, 1, 0);
    INSERT INTO daily_agg (date, updated_at) VALUES ('2024-05-01', 'b'), ('2024-05-02', 'a');
  )");
  auto ids = [&](const char* name, const std::string& since) {
    Json rows = call_json(name, since.empty() ? "{}" : R"({"since":)" + since + "}");
    std::string out;
    for (const Json& row : rows.as_array()) {
      const Json* key = row.find("id");
      if (!key || !key->is_string()) key = row.find("date");
      out += (out.empty() ? "" : ",") + key->as_string();
    }
    return out;
  };
  struct Case {
    const char* name;
    std::string since;
    const char* expected;
  };
  const Case cases[] = {
      {"get_events_since", "", "e1,e2"},
      {"get_events_since", "null", "e1,e2"},
      {"get_events_since", R"("2024-05-01T10:00:00+00:00")", "e2"},
      {"get_events_since", R"("")", "e1,e2"},
      {"get_goal_progress_since", R"("2024-05-01T08:00:00Z")", "2"},
      {"get_goal_progress_since", R"("2024-05-01")", "2"},
      {"get_heatmap_hourly_since", R"("2024-05-01")", "2024-05-01,2024-05-02"},
      {"get_heatmap_hourly_since", R"("2024-05-01T22:00:00-05:00")", "2024-05-02"},
      {"get_heatmap_hourly_since", R"("")", ""},
      {"get_daily_aggs_since", R"("a")", "2024-05-01"},
      {"get_daily_aggs_since", R"("0")", "2024-05-01,2024-05-02"},
  };
  for (const Case& c : cases) EXPECT_EQ(ids(c.name, c.since), c.expected) << c.name << c.since;
  EXPECT_EQ(call("get_events_since", R"({"since":5})"),
            "error: invalid args `since` for command `get_events_since`: invalid type: integer "
            "`5`, expected a string");
}

TEST_F(BackupReaders, AnUnreadableRowFailsTheWholeReply) {
  exec("INSERT INTO apps (app_id, process_name, display_name) VALUES ('a', 'p', 'd')");
  exec("INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES (x'00', 's', 'e', 'a')");
  EXPECT_EQ(call("get_events_since"),
            "error: 获取活动事件失败: Invalid column type Blob at index: 0, name: id");
}

TEST_F(BackupReaders, OnlyEachApplicationsOwnIconFileIsEmbedded) {
  fs::create_directories(icon_dir() / "sub");
  const fs::path outside = scratch() / "secret.txt";
  testing::write_file(outside, "secret");
  testing::write_file(icon_dir() / "a.png", "PNG\x01");
  testing::write_file(icon_dir() / "a_b.png", "PNG\x02");
  testing::write_file(icon_dir() / "empty.png", "");
  testing::write_file(icon_dir() / "big.png", std::string(kMaxIconBytes + 1, 'x'));
  testing::write_file(icon_dir() / "max.png", std::string(kMaxIconBytes, 'x'));
  fs::create_symlink(outside, icon_dir() / "link_out.png");
  fs::create_symlink(icon_dir() / "a.png", scratch() / "link_in.png");
  ASSERT_EQ(::mkfifo((icon_dir() / "fifo.png").c_str(), 0600), 0);
  struct Case {
    const char* app_id;
    std::string path;
    std::optional<std::string> data;
  };
  const std::string prefix = "data:image/png;base64,";
  std::string max_data = prefix;
  for (uintmax_t i = 0; i < kMaxIconBytes / 3; ++i) max_data += "eHh4";  // "xxx"
  max_data += "eA==";
  const std::string a = (icon_dir() / "a.png").string();
  const Case cases[] = {
      {"a", a, prefix + "UE5HAQ=="},
      {"a.b", (icon_dir() / "a_b.png").string(), prefix + "UE5HAg=="},
      {"empty", (icon_dir() / "empty.png").string(), prefix},
      {"a", (icon_dir() / "sub" / ".." / "a.png").string(), prefix + "UE5HAQ=="},
      {"a", (scratch() / "link_in.png").string(), prefix + "UE5HAQ=="},
      {"max", (icon_dir() / "max.png").string(), max_data},
      // Another application's icon, however it is named.
      {"b", a, std::nullopt},
      {"max", a, std::nullopt},
      {"a", (icon_dir() / "max.png").string(), std::nullopt},
      {"a", a + std::string(1, '\0') + "x", std::nullopt},
      {"big", (icon_dir() / "big.png").string(), std::nullopt},
      {"link_out", (icon_dir() / "link_out.png").string(), std::nullopt},
      {"secret", (icon_dir() / ".." / ".." / "secret.txt").string(), std::nullopt},
      {"secret", outside.string(), std::nullopt},
      {"zero", "/dev/zero", std::nullopt},
      {"fifo", (icon_dir() / "fifo.png").string(), std::nullopt},
      {"a", icon_dir().string(), std::nullopt},
      {"missing", (icon_dir() / "missing.png").string(), std::nullopt},
      {"a", "", std::nullopt},
  };
  for (const Case& c : cases) {
    auto data = icon_data_url(c.app_id, c.path, icon_dir());
    EXPECT_EQ(data.has_value(), c.data.has_value()) << c.app_id << " " << c.path;
    if (data && c.data) {
      EXPECT_TRUE(*data == *c.data) << c.path;
    }
  }

  // Through the command: the path as stored, the data only for the application's own file, so
  // a restored backup whose applications all name one file gets it embedded once.
  exec(
      "INSERT INTO apps (app_id, process_name, display_name, icon_path) VALUES "
      "('a', 'p', 'd', ?1), ('zero', 'p', 'd', '/dev/zero'), ('b', 'p', 'd', ?1), "
      "('c', 'p', 'd', ?1)",
      a);
  Json apps = call_json("get_all_apps");
  ASSERT_EQ(apps.as_array().size(), 4u);
  for (const Json& app : apps.as_array()) {
    const bool own = app.find("appId")->as_string() == "a";
    EXPECT_EQ(*app.find("iconData"), own ? Json(prefix + "UE5HAQ==") : Json());
    if (app.find("appId")->as_string() != "zero") {
      EXPECT_EQ(*app.find("iconPath"), Json(a));
    }
  }
}

TEST_F(BackupReaders, AnIconFileSharedByManyIdsIsInTheReplyOnce) {
  // Every id below is cut to the file name "x___.png": a restored backup can name it hundreds of
  // times. The first owner whose path names it carries the bytes; the others answer null.
  fs::create_directories(icon_dir());
  testing::write_file(icon_dir() / "x___.png", "PNG\x03");
  const std::string shared = (icon_dir() / "x___.png").string();
  exec(
      "INSERT INTO apps (app_id, process_name, display_name, icon_path) VALUES "
      "('x.,/', 'p', 'd', '/nowhere/x___.png'), ('x:;!', 'p', 'd', ?1), ('x@.,', 'p', 'd', ?1), "
      "('x/:@', 'p', 'd', ?1), ('x___', 'p', 'd', ?1)",
      shared);
  Json apps = call_json("get_all_apps");
  std::vector<std::string> with_data;
  for (const Json& app : apps.as_array()) {
    if (!app.find("iconData")->is_null()) with_data.push_back(app.find("appId")->as_string());
  }
  EXPECT_EQ(with_data, std::vector<std::string>{"x:;!"});
}

}  // namespace
}  // namespace dw
