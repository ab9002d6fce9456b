// The report commands of days, ranges and export as the page reaches them through the command
// driver, over a few events recorded in Asia/Shanghai.

#include <sqlite3.h>

#include <string>
#include <vector>

#include "invoke_fixture.h"
#include "support/test_time.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;
using dw::testing::ScopedZone;

class ReportInvokeTest : public InvokeTest {
 protected:
  void SetUp() override {
    // The first run creates the database; the events are then written as the tracker stores them.
    ASSERT_EQ(run({R"({"clock":"2024-05-02T04:00:00Z"})"}).exit_code, 0);
    write(
        "INSERT INTO apps (app_id, process_name, display_name) VALUES ('code', 'Code', 'Code'), "
        "('web', 'Safari', 'Safari');"
        "INSERT INTO activity_events (id, ts_start, ts_end, app_id, url_domain, page_title, idle) "
        "VALUES ('e1', '2024-05-01T01:00:00+00:00', '2024-05-01T02:00:00+00:00', 'code', NULL, "
        "NULL, 0), ('e2', '2024-05-01T15:50:00+00:00', '2024-05-01T16:20:00+00:00', 'web', "
        "'a.com', 'A', 0), ('e3', '2024-05-02T02:00:00+00:00', '2024-05-02T02:30:00+00:00', "
        "'code', NULL, NULL, 1);");
  }

  void write(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_dir() / "dayweaver.db").c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  // One driver run: the pinned clock, then `request`; the reply to the request.
  std::string ask(const std::string& request) {
    DriverRun r = run({R"({"clock":"2024-05-02T04:00:00Z"})", request});
    EXPECT_EQ(r.exit_code, 0) << r.errors;
    return r.replies.size() == 2 ? r.replies[1] : "<no reply>";
  }

  ScopedZone zone_{"Asia/Shanghai"};
};

const std::string kTopApps =
    R"("topApps":[{"appId":"code","processName":"Code","displayName":"Code","iconPath":null,)"
    R"("totalSeconds":3600,"percentage":66.66666666666666},{"appId":"web","processName":"Safari",)"
    R"("displayName":"Safari","iconPath":null,"totalSeconds":1800,"percentage":33.33333333333333}])";
const std::string kCategories =
    R"("categoryBreakdown":[{"categoryId":"cat_dev","name":"开发","color":"#22C55E",)"
    R"("totalSeconds":3600,"percentage":66.66666666666666},{"categoryId":"cat_browse",)"
    R"("name":"浏览","color":"#4285F4","totalSeconds":1800,"percentage":33.33333333333333}])";
const std::string kDays =
    R"("dailyBreakdown":[{"date":"2024-05-01","totalActiveSec":5400,"totalIdleSec":0,)"
    R"("focusSec":3600,"productivityScore":0.6666666666666666},{"date":"2024-05-02",)"
    R"("totalActiveSec":0,"totalIdleSec":1800,"focusSec":0,"productivityScore":0.0}])";

TEST_F(ReportInvokeTest, Timeline) {
  EXPECT_EQ(ask(R"({"cmd":"get_timeline","args":{"date":"2024-05-01"}})"),
            R"({"ok":[{"id":"e1","start":"2024-05-01T01:00:00Z","end":"2024-05-01T02:00:00Z",)"
            R"("appInfo":{"appId":"code","processName":"Code","displayName":"Code",)"
            R"("iconPath":null},"category":null,"productivityScore":0.7,"isIdle":false,)"
            R"("title":null,"domain":null,"pageTitle":null},{"id":"e2",)"
            R"("start":"2024-05-01T15:50:00Z","end":"2024-05-01T16:20:00Z","appInfo":)"
            R"({"appId":"web","processName":"Safari","displayName":"Safari","iconPath":null},)"
            R"("category":null,"productivityScore":0.7,"isIdle":false,"title":null,)"
            R"("domain":"a.com","pageTitle":"A"}]})");
}

TEST_F(ReportInvokeTest, DomainAndPageStatistics) {
  const std::string domain =
      R"({"ok":[{"urlDomain":"a.com","pageTitle":null,"durationSeconds":1800,"visitCount":1}]})";
  const std::string page =
      R"({"ok":[{"urlDomain":"a.com","pageTitle":"A","durationSeconds":1800,"visitCount":1}]})";
  DriverRun r = run({
      R"({"cmd":"get_domain_stats","args":{"date":"2024-05-01"}})",
      R"({"cmd":"get_domain_stats_range","args":{"startDate":"2024-4-30","endDate":"2024-05-02"}})",
      R"({"cmd":"get_page_stats","args":{"date":"2024-05-01"}})",
      R"({"cmd":"get_page_stats_range","args":{"startDate":"2024-05-01","endDate":"2024-05-01"}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{domain, domain, page, page}));
}

TEST_F(ReportInvokeTest, WeeklyReport) {
  EXPECT_EQ(ask(R"({"cmd":"get_weekly_report","args":{"weekStart":"2024-04-29"}})"),
            R"({"ok":{"weekStart":"2024-04-29","weekEnd":"2024-05-05","totalActiveSec":5400,)"
            R"("totalFocusSec":3600,"avgDailyActiveSec":2700,"avgDailyFocusSec":1800,)"
            R"("productivityScore":0.6666666666666666,)" +
                kDays + "," + kTopApps + "," + kCategories +
                R"(,"goalsCompleted":0,"achievementsUnlocked":0,"streakDays":0}})");
}

TEST_F(ReportInvokeTest, MonthlyReport) {
  EXPECT_EQ(ask(R"({"cmd":"get_monthly_report","args":{"year":2024,"month":5}})"),
            R"({"ok":{"year":2024,"month":5,"totalActiveSec":5400,"totalFocusSec":3600,)"
            R"("avgDailyActiveSec":174,"avgDailyFocusSec":116,)"
            R"("productivityScore":0.6666666666666666,"weeklyBreakdown":[{"weekNumber":18,)"
            R"("totalActiveSec":5400,"totalFocusSec":3600,"productivityScore":)"
            R"(0.6666666666666666}],)" +
                kTopApps + "," + kCategories +
                R"(,"goalsCompleted":0,"achievementsUnlocked":0,"bestDay":null,)"
                R"("totalCheckIns":0,"longestStreak":0}})");
}

TEST_F(ReportInvokeTest, CustomRangeReport) {
  EXPECT_EQ(
      ask(R"({"cmd":"get_custom_range_report","args":{"startDate":"2024-5-1","endDate":"2024-05-02"}})"),
      R"({"ok":{"startDate":"2024-5-1","endDate":"2024-05-02","totalActiveSec":5400,)"
      R"("totalFocusSec":3600,"productivityScore":0.6666666666666666,)" +
          kTopApps + "," + kCategories + "," + kDays + "}}");
}

TEST_F(ReportInvokeTest, HeatmapData) {
  EXPECT_EQ(
      ask(R"({"cmd":"get_heatmap_data","args":{"startDate":"2024-05-01","endDate":"2024-05-02"}})"),
      R"({"ok":[{"date":"2024-05-01","hours":[{"hour":9,"activeSec":3600,"idleSec":0,)"
      R"("productivityScore":0.7},{"hour":23,"activeSec":1800,"idleSec":0,)"
      R"("productivityScore":0.7}]},{"date":"2024-05-02","hours":[{"hour":10,"activeSec":0,)"
      R"("idleSec":1800,"productivityScore":0.0}]}]})");
}

TEST_F(ReportInvokeTest, ExportData) {
  // No dates: the 30 days before the pinned today (2024-05-02 in Shanghai) up to it.
  EXPECT_EQ(ask(R"({"cmd":"export_data","args":{"format":"csv"}})"),
            R"({"ok":"日期,应用名称,分类,时长(秒),时长(分钟),效率评分\n)"
            R"(2024-05-01,Code,开发,3600,60.0,0.95\n2024-05-01,Safari,浏览,1800,30.0,0.60\n"})");
}

TEST_F(ReportInvokeTest, AppWeeklyTrend) {
  EXPECT_EQ(ask(R"({"cmd":"get_app_weekly_trend","args":{"appId":"code"}})"),
            R"({"ok":[{"date":"2024-05-01","durationSec":3600}]})");
}

}  // namespace
