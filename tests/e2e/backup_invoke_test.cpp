// Backup, restore and data maintenance as the page reaches them through the command driver.

#include <gmock/gmock.h>

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

const std::string kDocument =
    R"({"apps":[{"appId":"app","processName":"p","displayName":"P"}],)"
    R"("categories":[{"categoryId":"cat_x","name":"X","color":"#1","scoreDefault":0.5,)"
    R"("isCustom":true,"sortOrder":99}],)"
    R"("userAppCategories":[{"appId":"app","categoryId":"cat_x","createdAt":"c","updatedAt":"u"}],)"
    R"("rules":[{"ruleId":"zz_focus","matchType":"domain","pattern":"news","categoryId":"",)"
    R"("productivityScore":0,"enabled":true,"isFocusWhitelist":true}],)"
    R"("events":[{"id":"e","tsStart":"2025-02-28T10:00:00+00:00",)"
    R"("tsEnd":"2025-02-28T10:01:00+00:00","appId":"app","inputActive":true,"idle":false}],)"
    R"("dailyAggs":[{"date":"2025-02-28","totalActiveSec":60,"totalIdleSec":0,"focusSec":0,)"
    R"("scoreSum":1,"updatedAt":"2025-02-28T23:00:00+00:00"}],)"
    R"("heatmapHourly":[{"date":"2025-02-28","hour":10,"activeSec":60,"idleSec":0,"scoreAvg":0.5}],)"
    R"("goals":[{"goalId":"g","goalType":"daily_focus","name":"G","targetValue":2,)"
    R"("targetUnit":"seconds","isLimit":false,"enabled":true,"createdAt":"c","updatedAt":"u"}],)"
    R"("goalProgress":[{"id":"gp","goalId":"g","date":"2025-02-28","currentValue":1,)"
    R"("targetValue":2,"completed":false}],)"
    R"("userAchievements":[{"achievementId":"a","unlockedAt":"2025-02-28T10:00:00+00:00",)"
    R"("progress":100,"notified":true}],)"
    R"("checkIns":[{"date":"2025-02-28","activeSec":60,"focusSec":0,"efficiency":0.5,)"
    R"("isValid":true,"isMakeup":false,"tier":"basic","basePoints":10,"bonusMultiplier":1,)"
    R"("totalPoints":10,"createdAt":"2025-02-28T22:00:00+00:00"}],)"
    R"("streaks":[{"streakId":"s","startDate":"2025-02-28","length":1,"isCurrent":true,)"
    R"("rewardsClaimed":"[]"}],)"
    R"("protectionShields":[{"id":"main","total":1,"maxHold":2,"updatedAt":"u"}],)"
    R"("userLevels":[{"id":"main","totalPoints":10,"currentLevel":1,"pointsToNext":90,)"
    R"("updatedAt":"u"}],)"
    R"("pointLogs":[{"logId":"p","source":"check_in","points":10,)"
    R"("createdAt":"2025-02-28T22:00:00+00:00"}],)"
    R"("shieldUsage":[{"date":"2025-02-27","usedAt":"u"}]})";

std::string cmd(const std::string& name, const std::string& args = "{}") {
  return R"({"cmd":")" + name + R"(","args":)" + args + "}";
}

TEST_F(InvokeTest, ARestoredBackupReadsBackThroughEveryReader) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      cmd("import_restore_data", R"({"data":)" + kDocument + "}"),
      cmd("get_all_apps"),
      cmd("get_all_categories"),
      cmd("get_all_rules"),
      cmd("get_events_since", R"({"since":"2025-02-28T09:00:00+00:00"})"),
      cmd("get_all_check_ins"),
      cmd("get_all_streaks"),
      cmd("get_all_user_achievements"),
      cmd("get_point_logs_since", R"({"since":null})"),
      cmd("get_goal_progress_since", R"({"since":"2025-02-27"})"),
      cmd("get_all_daily_aggs"),
      cmd("get_daily_aggs_since", R"({"since":"2025-02-28T23:00:00+00:00"})"),
      cmd("get_all_heatmap_hourly"),
      cmd("get_heatmap_hourly_since", R"({"since":"2025-02-28"})"),
      cmd("get_all_shield_usage"),
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), 16u);
  EXPECT_EQ(r.replies[1],
            R"({"ok":{"appsImported":1,"categoriesImported":1,"eventsImported":1,)"
            R"("checkInsImported":1,"goalsImported":1,"achievementsImported":1,)"
            R"("dailyAggsImported":1,"heatmapImported":1,"rulesImported":1,"streaksImported":1,)"
            R"("pointLogsImported":1,"userLevelsImported":1,"shieldsImported":1,)"
            R"("goalProgressImported":1,"userAppCategoriesImported":1,"shieldUsageImported":1}})");
  EXPECT_EQ(r.replies[2],
            R"({"ok":[{"appId":"app","processName":"p","displayName":"P","iconPath":null,)"
            R"("iconData":null,"bundleId":null,"bundlePath":null,"exePath":null,)"
            R"("desktopId":null}]})");
  EXPECT_THAT(r.replies[3],
              HasSubstr(R"({"categoryId":"cat_x","name":"X","color":"#1","scoreDefault":0.5,)"
                        R"("icon":null,"description":null,"isCustom":true,"sortOrder":99}]})"));
  EXPECT_THAT(r.replies[4],
              HasSubstr(R"({"ruleId":"zz_focus","matchType":"domain","pattern":"news",)"
                        R"("categoryId":"","productivityScore":0.0,"enabled":true,)"
                        R"("isFocusWhitelist":true}]})"));
  EXPECT_EQ(r.replies[5],
            R"({"ok":[{"id":"e","tsStart":"2025-02-28T10:00:00Z","tsEnd":"2025-02-28T10:01:00Z",)"
            R"("appId":"app","windowTitleHash":null,"urlDomain":null,"pageTitle":null,)"
            R"("inputActive":true,"idle":false}]})");
  EXPECT_EQ(r.replies[6],
            R"({"ok":[{"date":"2025-02-28","activeSec":60,"focusSec":0,"efficiency":0.5,)"
            R"("isValid":true,"isMakeup":false,"createdAt":"2025-02-28T22:00:00Z",)"
            R"("tier":"basic","basePoints":10,"bonusMultiplier":1.0,"totalPoints":10}]})");
  EXPECT_EQ(r.replies[7],
            R"({"ok":[{"streakId":"s","startDate":"2025-02-28","endDate":null,"length":1,)"
            R"("isCurrent":true,"rewardsClaimed":[]}]})");
  EXPECT_EQ(r.replies[8],
            R"({"ok":[{"achievementId":"a","unlockedAt":"2025-02-28T10:00:00Z","progress":100,)"
            R"("notified":true}]})");
  EXPECT_EQ(r.replies[9], R"({"ok":[{"logId":"p","source":"check_in","points":10,"description":"",)"
                          R"("createdAt":"2025-02-28T22:00:00Z"}]})");
  EXPECT_EQ(r.replies[10], R"({"ok":[{"id":"gp","goalId":"g","date":"2025-02-28","currentValue":1,)"
                           R"("targetValue":2,"completed":false,"completedAt":null}]})");
  const std::string agg =
      R"([{"date":"2025-02-28","totalActiveSec":60,"totalIdleSec":0,"focusSec":0,)"
      R"("scoreSum":1.0,"topAppIds":null,"updatedAt":"2025-02-28T23:00:00+00:00"}])";
  EXPECT_EQ(r.replies[11], R"({"ok":)" + agg + "}");
  EXPECT_EQ(r.replies[12], R"({"ok":[]})");
  const std::string cells =
      R"([{"date":"2025-02-28","hour":10,"activeSec":60,"idleSec":0,"scoreAvg":0.5}])";
  EXPECT_EQ(r.replies[13], R"({"ok":)" + cells + "}");
  EXPECT_EQ(r.replies[14], R"({"ok":)" + cells + "}");
  EXPECT_EQ(r.replies[15], R"({"ok":[{"date":"2025-02-27","usedAt":"u"}]})");
}

TEST_F(InvokeTest, TheDatabaseIsCountedCopiedDescribedAndCleared) {
  const std::string copy = (data_dir() / "copy.db").string();
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      cmd("import_restore_data", R"({"data":)" + kDocument + "}"),
      cmd("get_local_data_counts"),
      cmd("backup_database", R"({"destPath":")" + copy + R"("})"),
      cmd("backup_database", R"({"destPath":")" + copy + R"("})"),
      cmd("get_database_info"),
      cmd("clear_data", R"({"scope":"everything"})"),
      cmd("clear_data", R"({"scope":"all"})"),
      cmd("get_local_data_counts"),
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), 9u);
  EXPECT_THAT(r.replies[2], HasSubstr(R"({"ok":{"apps":1,"categories":8,"events":1,)"
                                      R"("checkIns":1,"goals":1,"achievements":1,)"
                                      R"("dailyAggs":1,"heatmapHourly":1,"rules":)"));
  EXPECT_THAT(r.replies[2],
              HasSubstr(R"("streaks":1,"pointLogs":1,"userLevels":1,"shields":1,)"
                        R"("goalProgress":1,"userAppCategories":1,"shieldUsage":1}})"));
  EXPECT_EQ(r.replies[3], R"({"ok":null})");
  EXPECT_EQ(r.replies[4], R"({"err":"备份数据库失败: output file already exists"})");
  EXPECT_THAT(r.replies[5], HasSubstr(R"(,"eventCount":1,"trackedDays":1,"appCount":1}})"));
  EXPECT_THAT(r.replies[5], HasSubstr(R"({"ok":{"sizeBytes":)"));
  EXPECT_EQ(r.replies[6],
            R"({"err":"无效的清理范围: everything，允许的值: activity, gamification, all"})");
  EXPECT_EQ(r.replies[7], R"({"ok":null})");
  EXPECT_THAT(r.replies[8], HasSubstr(R"({"ok":{"apps":0,"categories":8,"events":0,)"
                                      R"("checkIns":0,"goals":0,"achievements":0,)"
                                      R"("dailyAggs":0,"heatmapHourly":0,"rules":)"));
  EXPECT_THAT(r.replies[8],
              HasSubstr(R"("streaks":0,"pointLogs":0,"userLevels":0,"shields":0,)"
                        R"("goalProgress":0,"userAppCategories":0,"shieldUsage":0}})"));
}

TEST_F(InvokeTest, ABackupPathWithANulIsRefusedAndNothingIsWritten) {
  const std::string dir = (data_dir() / "copies").string();
  const std::vector<std::string> paths = {
      R"(:memory:\u0000x)",
      R"(\u0000x.db)",
      dir + R"(/a.db\u0000/../x)",
  };
  std::vector<std::string> lines = {R"({"clock":"2025-03-01T09:00:00Z"})"};
  for (const std::string& path : paths) {
    lines.push_back(cmd("backup_database", R"({"destPath":")" + path + R"("})"));
  }
  fs::create_directories(dir);
  DriverRun r = run(lines);
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), lines.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    EXPECT_EQ(r.replies[i + 1],
              R"({"err":"备份数据库失败: 无效的备份路径: \")" + paths[i] + R"(\""})");
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(InvokeTest, TrackingGoesOnRecordingAfterItsDataWasCleared) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"desktop":{"front":{"name":"Terminal","pid":7},"page":null,"idle":0}})",
      cmd("start_tracking"),
      R"({"advance":10})",
      cmd("clear_data", R"({"scope":"all"})"),
      R"({"advance":10})",
      cmd("stop_tracking"),
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies[4], R"({"ok":null})");
  // The event open at the clear is gone with the rest; the passes after it start a new one,
  // with the application stored again.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE app_id = 'terminal' "
                  "AND ts_start = '2025-03-01T09:00:12+00:00' "
                  "AND ts_end = '2025-03-01T09:00:20+00:00'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM apps WHERE app_id = 'terminal'"), 1);
}

}  // namespace
