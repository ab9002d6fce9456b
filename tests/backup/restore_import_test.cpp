// Merging a backup document: the conflict rule of every table, the counts, and what stays when a
// list fails.

#include <gtest/gtest.h>

#include <string>

#include "backup_fixture.h"

namespace dw {
namespace {

class RestoreImport : public testing::BackupTest {
 protected:
  std::string import(const std::string& document) {
    return call("import_restore_data", R"({"data":)" + document + "}");
  }
  // The counts answer with every count 0 but the ones named, e.g. {"appsImported":1}.
  static std::string counts(const Json& nonzero) {
    Json out = Json::object();
    for (const char* key :
         {"appsImported", "categoriesImported", "eventsImported", "checkInsImported",
          "goalsImported", "achievementsImported", "dailyAggsImported", "heatmapImported",
          "rulesImported", "streaksImported", "pointLogsImported", "userLevelsImported",
          "shieldsImported", "goalProgressImported", "userAppCategoriesImported",
          "shieldUsageImported"}) {
      const Json* v = nonzero.find(key);
      out.add(key, v ? *v : Json(0));
    }
    return out.dump();
  }
  std::string row(const std::string& sql) { return text(sql); }
};

TEST_F(RestoreImport, AnEmptyDocumentTouchesNothing) {
  const std::string zeros = counts(Json::object());
  EXPECT_EQ(import("{}"), zeros);
  EXPECT_EQ(import(R"({"apps":[],"events":[],"shieldUsage":null})"), zeros);
  EXPECT_EQ(import("[null,null,null,null,null,null,null,null,null,null,null,null,null,null,null,"
                   "null]"),
            zeros);
}

TEST_F(RestoreImport, ConflictsAreSettledByTheRuleOfEachTable) {
  exec(R"(
    INSERT INTO apps VALUES ('app1', 'old', 'Old', '/local.png', 'b.local', NULL, '/x', NULL);
    INSERT INTO apps (app_id, process_name, display_name) VALUES ('app2', 'p2', 'P2');
    INSERT INTO categories VALUES ('cat_x', 'X', '#111', 0.5, 'icon', 'desc', 1, 3);
    INSERT INTO user_app_categories VALUES ('app1', 'cat_dev', NULL, 'c0', 'u0');
    INSERT INTO rules VALUES ('r1', 'process', 'p', 'cat_dev', 0.4, 1, 1);
    INSERT INTO activity_events (id, ts_start, ts_end, app_id, page_title)
      VALUES ('e1', 's0', 'e0', 'app1', 'kept');
    INSERT INTO daily_agg VALUES ('2025-03-01', 100, 1, 1, 1.0, 'top', 'u0'),
                                 ('2025-03-02', 100, 1, 1, 1.0, 'top', 'u0');
    INSERT INTO heatmap_hourly VALUES ('2025-03-01', 9, 50, 5, 0.5), ('2025-03-01', 10, 50, 5, 0.5);
    INSERT INTO goals VALUES ('g1', 'daily_focus', 'G', 10, 'seconds', NULL, 0, 0, 'c0', 'u0');
    INSERT INTO goal_progress VALUES ('gp1', 'g1', '2025-03-01', 5, 10, 0, NULL);
    INSERT INTO user_achievements VALUES ('a1', '2025-02-01', 40, 1), ('a2', '2025-01-01', 90, 0);
    INSERT INTO check_ins VALUES ('2025-03-01', 1, 1, 0.1, 1, 1, 'c0', 'basic', 1, 1.0, 10),
                                 ('2025-03-02', 1, 1, 0.1, 1, 0, 'c0', NULL, NULL, NULL, NULL);
    INSERT INTO streaks VALUES ('s1', '2025-02-01', NULL, 5, 1, '[7]');
    INSERT INTO user_level VALUES ('main', 100, 2, 50, 'u0');
    INSERT INTO point_logs VALUES ('p1', 'check_in', 5, 'local', 'c0');
    INSERT INTO shield_usage VALUES ('2025-03-01', 'local');
    UPDATE protection_shields SET total = 1, max_hold = 3, updated_at = 'u0';
  )");
  const std::string document = R"({
    "apps":[{"appId":"app1","processName":"new","displayName":"New","iconPath":"/b.png",
             "bundleId":null,"bundlePath":"/bp","exePath":null},
            {"appId":"app2","processName":"p2","displayName":"P2","iconPath":"/b2.png"}],
    "categories":[{"categoryId":"cat_x","name":"Y","color":"#222","scoreDefault":0.7,
                   "isCustom":false,"sortOrder":4}],
    "userAppCategories":[{"appId":"app1","categoryId":"cat_x","customName":"Mine",
                          "createdAt":"c1","updatedAt":"u1"}],
    "rules":[{"ruleId":"r1","matchType":"domain","pattern":"q","categoryId":"",
              "productivityScore":0.9,"enabled":false},
             {"ruleId":"r2","matchType":"title","pattern":"w","productivityScore":0.1,
              "enabled":true,"isFocusWhitelist":true}],
    "events":[{"id":"e1","tsStart":"s1","tsEnd":"e1","appId":"app1","inputActive":true,
               "idle":false},
              {"id":"e2","tsStart":"s2","tsEnd":"e2","appId":"app2","urlDomain":"d",
               "pageTitle":"restored","inputActive":false,"idle":true}],
    "dailyAggs":[{"date":"2025-03-01","totalActiveSec":100,"totalIdleSec":9,"focusSec":9,
                  "scoreSum":9,"updatedAt":"u1"},
                 {"date":"2025-03-02","totalActiveSec":101,"totalIdleSec":9,"focusSec":9,
                  "scoreSum":9,"topAppIds":null,"updatedAt":"u1"}],
    "heatmapHourly":[{"date":"2025-03-01","hour":9,"activeSec":50,"idleSec":9,"scoreAvg":9},
                     {"date":"2025-03-01","hour":10,"activeSec":51,"idleSec":9,"scoreAvg":9}],
    "goals":[{"goalId":"g1","goalType":"bogus","name":"H","targetValue":20,"targetUnit":"min",
              "categoryId":"cat_dev","isLimit":true,"enabled":true,"createdAt":"c1",
              "updatedAt":"u1"}],
    "goalProgress":[{"id":"gp9","goalId":"g1","date":"2025-03-01","currentValue":6,
                     "targetValue":99,"completed":true,"completedAt":"t1"}],
    "userAchievements":[{"achievementId":"a1","unlockedAt":"2025-01-15","progress":30,
                         "notified":false},
                        {"achievementId":"a2","unlockedAt":"2025-02-01","progress":95,
                         "notified":true},
                        {"achievementId":"a3","unlockedAt":"2025-02-02","progress":5,
                         "notified":true}],
    "checkIns":[{"date":"2025-03-01","activeSec":7,"focusSec":7,"efficiency":0.7,"isValid":false,
                 "isMakeup":false,"tier":"perfect","basePoints":7,"bonusMultiplier":2,
                 "totalPoints":11,"createdAt":"c1"},
                {"date":"2025-03-02","activeSec":7,"focusSec":7,"efficiency":0.7,"isValid":false,
                 "isMakeup":false,"tier":"perfect","basePoints":7,"bonusMultiplier":2,
                 "totalPoints":99,"createdAt":"c1"}],
    "streaks":[{"streakId":"s1","startDate":"2025-02-02","endDate":"2025-02-09","length":6,
                "isCurrent":false,"rewardsClaimed":null}],
    "protectionShields":[{"id":"main","total":2,"maxHold":5,"updatedAt":"u1"}],
    "userLevels":[{"id":"main","totalPoints":100,"currentLevel":9,"pointsToNext":1,
                   "updatedAt":"u1"}],
    "pointLogs":[{"logId":"p1","source":"share","points":9,"createdAt":"c1"},
                 {"logId":"p2","source":"nonsense","points":-3,"createdAt":"c2"}],
    "shieldUsage":[{"date":"2025-03-01","usedAt":"backup"},{"date":"2025-03-02","usedAt":"b"}]
  })";
  const std::string first = counts(Json::object({{"appsImported", 2},
                                                 {"categoriesImported", 1},
                                                 {"eventsImported", 1},
                                                 {"checkInsImported", 2},
                                                 {"goalsImported", 1},
                                                 {"achievementsImported", 3},
                                                 {"dailyAggsImported", 2},
                                                 {"heatmapImported", 2},
                                                 {"rulesImported", 2},
                                                 {"streaksImported", 1},
                                                 {"pointLogsImported", 1},
                                                 {"userLevelsImported", 1},
                                                 {"shieldsImported", 1},
                                                 {"goalProgressImported", 1},
                                                 {"userAppCategoriesImported", 1},
                                                 {"shieldUsageImported", 1}}));
  EXPECT_EQ(import(document), first);

  struct Expect {
    const char* sql;
    const char* row;
  };
  const Expect expected[] = {
      // Names from the backup; a local icon path stays; other details unless the backup's is NULL.
      {"SELECT process_name||display_name||icon_path||bundle_id||bundle_path||exe_path||"
       "IFNULL(desktop_id,'-') FROM apps WHERE app_id='app1'",
       "newNew/local.pngb.local/bp/x-"},
      {"SELECT icon_path FROM apps WHERE app_id='app2'", "/b2.png"},
      {"SELECT name||color||score_default||IFNULL(icon,'-')||IFNULL(description,'-')||is_custom||"
       "sort_order FROM categories WHERE category_id='cat_x'",
       "Y#2220.7--04"},
      {"SELECT category_id||custom_name||created_at||updated_at FROM user_app_categories",
       "cat_devMinec0u0"},
      // "" is no category; the flag stays when the backup has none.
      {"SELECT match_type||pattern||IFNULL(category_id,'NULL')||productivity_score||enabled||"
       "is_focus_whitelist FROM rules WHERE rule_id='r1'",
       "domainqNULL0.901"},
      {"SELECT IFNULL(category_id,'NULL')||is_focus_whitelist FROM rules WHERE rule_id='r2'",
       "NULL1"},
      {"SELECT ts_start||page_title FROM activity_events WHERE id='e1'", "s0kept"},
      {"SELECT ts_start||url_domain||IFNULL(page_title,'NULL')||input_active||idle "
       "FROM activity_events WHERE id='e2'",
       "s2drestored01"},
      // Larger active time wins; a tie keeps the local row.
      {"SELECT group_concat(total_idle_sec||IFNULL(top_app_ids,'NULL')||updated_at, ',') "
       "FROM (SELECT * FROM daily_agg ORDER BY date)",
       "1topu0,9NULLu1"},
      {"SELECT group_concat(idle_sec, ',') FROM (SELECT * FROM heatmap_hourly ORDER BY hour)",
       "5,9"},
      {"SELECT goal_type||name||target_value||target_unit||category_id||is_limit||enabled||"
       "created_at||updated_at FROM goals",
       "bogusH20mincat_dev10c0u1"},
      {"SELECT id||current_value||target_value||completed||completed_at FROM goal_progress",
       "gp16101t1"},
      // The earlier unlock, the larger progress, the local notified flag.
      {"SELECT group_concat(achievement_id||unlocked_at||progress||notified, ',') "
       "FROM (SELECT * FROM user_achievements ORDER BY achievement_id)",
       "a12025-01-15401,a22025-01-01950,a32025-02-0251"},
      // Larger total points win, never against NULL; is_makeup and created_at stay.
      {"SELECT group_concat(active_sec||is_valid||is_makeup||created_at||IFNULL(tier,'NULL'), ',')"
       " FROM (SELECT * FROM check_ins ORDER BY date)",
       "701c0perfect,110c0NULL"},
      {"SELECT start_date||IFNULL(end_date,'NULL')||length||is_current||"
       "IFNULL(rewards_claimed,'NULL') FROM streaks",
       "2025-02-012025-02-0960NULL"},
      {"SELECT total||max_hold||updated_at FROM protection_shields", "23u1"},
      {"SELECT total_points||current_level||updated_at FROM user_level", "1002u0"},
      {"SELECT group_concat(log_id||source||points||IFNULL(description,'NULL'), ',') "
       "FROM (SELECT * FROM point_logs ORDER BY log_id)",
       "p1check_in5local,p2nonsense-3NULL"},
      {"SELECT group_concat(used_at, ',') FROM (SELECT * FROM shield_usage ORDER BY date)",
       "local,b"},
  };
  for (const Expect& e : expected) EXPECT_EQ(row(e.sql), e.row) << e.sql;

  // Again: the upsert lists count their length, the insert-only lists nothing.
  const std::string second = counts(Json::object({{"appsImported", 2},
                                                  {"categoriesImported", 1},
                                                  {"checkInsImported", 2},
                                                  {"goalsImported", 1},
                                                  {"achievementsImported", 3},
                                                  {"dailyAggsImported", 2},
                                                  {"heatmapImported", 2},
                                                  {"rulesImported", 2},
                                                  {"streaksImported", 1},
                                                  {"userLevelsImported", 1},
                                                  {"shieldsImported", 1},
                                                  {"goalProgressImported", 1},
                                                  {"userAppCategoriesImported", 1}}));
  EXPECT_EQ(import(document), second);
  for (const Expect& e : expected) EXPECT_EQ(row(e.sql), e.row) << "again: " << e.sql;
}

TEST_F(RestoreImport, AFailingListIsRolledBackAloneAndEndsTheImport) {
  // An event of an application that is in neither the database nor the document.
  const std::string document = R"({
    "apps":[{"appId":"a1","processName":"p","displayName":"d"}],
    "categories":[{"categoryId":"cat_new","name":"N","color":"#1","scoreDefault":1,
                   "isCustom":true,"sortOrder":1}],
    "rules":[{"ruleId":"focus","matchType":"process","pattern":"p","categoryId":"",
              "productivityScore":0,"enabled":true}],
    "events":[{"id":"ok","tsStart":"s","tsEnd":"e","appId":"a1","inputActive":true,"idle":false},
              {"id":"orphan","tsStart":"s","tsEnd":"e","appId":"nowhere","inputActive":true,
               "idle":false}],
    "pointLogs":[{"logId":"p","source":"share","points":1,"createdAt":"c"}]
  })";
  EXPECT_EQ(import(document), "error: 导入恢复数据失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM apps WHERE app_id = 'a1'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM categories WHERE category_id = 'cat_new'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules WHERE rule_id = 'focus'"), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events"), 0);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM point_logs"), 0);

  // The same event with an id already stored is skipped instead.
  exec("INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES ('orphan','s','e','a1')");
  EXPECT_EQ(import(document), counts(Json::object({{"appsImported", 1},
                                                   {"categoriesImported", 1},
                                                   {"rulesImported", 1},
                                                   {"eventsImported", 1},
                                                   {"pointLogsImported", 1}})));

  // A rule or mapping naming a category that does not exist fails on the reference too.
  EXPECT_EQ(import(R"({"rules":[{"ruleId":"x","matchType":"process","pattern":"p",)"
                   R"("categoryId":"cat_missing","productivityScore":0,"enabled":true}]})"),
            "error: 导入恢复数据失败: FOREIGN KEY constraint failed");
  // A progress row whose id is taken by another goal and day fails its whole list.
  exec("INSERT INTO goal_progress VALUES ('gp', 'g', '2025-03-01', 1, 1, 0, NULL)");
  EXPECT_EQ(import(R"({"goalProgress":[)"
                   R"({"id":"new","goalId":"g","date":"2025-03-03","currentValue":1,)"
                   R"("targetValue":1,"completed":false},)"
                   R"({"id":"gp","goalId":"g","date":"2025-03-02","currentValue":1,)"
                   R"("targetValue":1,"completed":false}]})"),
            "error: 导入恢复数据失败: UNIQUE constraint failed: goal_progress.id");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM goal_progress"), 1);
}

TEST_F(RestoreImport, AnUnreadableDocumentWritesNothing) {
  const std::string before = call("get_local_data_counts");
  EXPECT_EQ(
      import(R"({"apps":[{"appId":"a","processName":"p","displayName":"d"}],)"
             R"("events":[{"id":"e"}]})"),
      "error: invalid args `data` for command `import_restore_data`: missing field `tsStart`");
  EXPECT_EQ(call("import_restore_data", "{}"),
            "error: invalid args `data` for command `import_restore_data`: command "
            "import_restore_data missing required key data");
  EXPECT_EQ(call("import_restore_data", R"({"data":"x"})"),
            "error: invalid args `data` for command `import_restore_data`: invalid type: string "
            "\"x\", expected struct RestoreData");
  EXPECT_EQ(call("get_local_data_counts"), before);
}

}  // namespace
}  // namespace dw
