#include <gtest/gtest.h>

#include <array>
#include <string>

#include "records_fixture.h"
#include "storage/report_records.h"

namespace dw {
namespace {

using testing::RecordsTest;

using ReportRecordsTest = RecordsTest;

TEST_F(ReportRecordsTest, TopAppPercentageAgainstTheGrandTotal) {
  struct Case {
    const char* grand_total;
    double percentage;
  };
  const Case cases[] = {
      {"360", 25.0}, {"0", 0.0}, {"-5", 0.0}, {"NULL", 100.0}, {"'all'", 100.0}, {"90.0", 100.0},
  };
  for (const Case& c : cases) {
    const std::string sql =
        std::string("SELECT 'code', 'Code', 'VS Code', NULL, 90, ") + c.grand_total;
    auto app = read_one(sql, map_top_app_row);
    ASSERT_TRUE(app.ok()) << sql << ": " << app.error();
    EXPECT_EQ(app->percentage, c.percentage) << sql;
  }
  EXPECT_EQ(read_one("SELECT 'a', 'a', 'A', NULL, NULL AS total_sec, 10", map_top_app_row).error(),
            "Invalid column type Null at index: 4, name: total_sec");
  // The seconds are read before the texts, so their failure is the one reported.
  EXPECT_EQ(read_one("SELECT NULL AS app_id, 'a', 'A', NULL, 'x' AS total_sec, 10", map_top_app_row)
                .error(),
            "Invalid column type Text at index: 4, name: total_sec");
}

TEST_F(ReportRecordsTest, TopAppsJson) {
  auto full = read_one("SELECT 'code', 'Code', 'VS Code', '/i.png', 90, 360", map_top_app_row);
  auto sparse = read_one("SELECT 'x', 'x', 'X', NULL, -36, 360", map_top_app_row);
  ASSERT_TRUE(full.ok() && sparse.ok());
  EXPECT_EQ(write_top_apps_json({*full, *sparse}).dump(),
            R"([{"appId":"code","processName":"Code","displayName":"VS Code",)"
            R"("iconPath":"/i.png","totalSeconds":90,"percentage":25.0},)"
            R"({"appId":"x","processName":"x","displayName":"X","iconPath":null,)"
            R"("totalSeconds":0,"percentage":-10.0}])");
  Json report = Json::object({{"date", "2025-03-01"}});
  write_top_apps_field(report, {});
  EXPECT_EQ(report.dump(), R"({"date":"2025-03-01","topApps":[]})");
}

TEST_F(ReportRecordsTest, CategoryStatPercentageOfTheCallersTotal) {
  auto quarter = read_one("SELECT 'cat_dev', '开发', '#22C55E', 50",
                          [](const Row& r) { return map_category_stat_row(r, 200); });
  auto no_total = read_one("SELECT 'cat_dev', '开发', '#22C55E', 50",
                           [](const Row& r) { return map_category_stat_row(r, 0); });
  ASSERT_TRUE(quarter.ok() && no_total.ok());
  EXPECT_EQ(no_total->percentage, 0.0);
  Json report = Json::object();
  write_category_breakdown_field(report, {*quarter, *no_total});
  EXPECT_EQ(report.dump(),
            R"({"categoryBreakdown":[{"categoryId":"cat_dev","name":"开发","color":"#22C55E",)"
            R"("totalSeconds":50,"percentage":25.0},{"categoryId":"cat_dev","name":"开发",)"
            R"("color":"#22C55E","totalSeconds":50,"percentage":0.0}]})");
  EXPECT_EQ(read_one("SELECT 'c', NULL AS name, '#1', 5",
                     [](const Row& r) { return map_category_stat_row(r, 10); })
                .error(),
            "Invalid column type Null at index: 1, name: name");
}

TEST_F(ReportRecordsTest, DailyAndWeeklyRowsFillTheirFixedValues) {
  auto active = read_one("SELECT '2025-03-01', 3600, 120", map_daily_stat_row);
  auto idle_only = read_one("SELECT '2025-03-02', 0, 600", map_daily_stat_row);
  ASSERT_TRUE(active.ok() && idle_only.ok());
  EXPECT_EQ(write_daily_stat_json(*active).dump(),
            R"({"date":"2025-03-01","totalActiveSec":3600,"totalIdleSec":120,"focusSec":0,)"
            R"("productivityScore":0.7})");
  Json report = Json::object();
  write_daily_breakdown_field(report, {*idle_only});
  EXPECT_EQ(report.dump(),
            R"({"dailyBreakdown":[{"date":"2025-03-02","totalActiveSec":0,"totalIdleSec":600,)"
            R"("focusSec":0,"productivityScore":0.0}]})");
  EXPECT_FALSE(read_one("SELECT '2025-03-01', 1.5, 0", map_daily_stat_row).ok());

  struct Week {
    const char* text;
    uint32_t number;
  };
  const Week weeks[] = {{"07", 7},         {"+3", 3}, {"", 0},
                        {"+", 0},          {"-1", 0}, {"4294967295", UINT32_MAX},
                        {"4294967296", 0}, {"1a", 0}, {" 1", 0}};
  for (const Week& w : weeks) {
    auto conn = db_->lock();
    auto week = query_one(conn, "SELECT ?1, 0", map_week_stat_row, w.text);
    ASSERT_TRUE(week.ok()) << week.error();
    EXPECT_EQ(week->week_number, w.number) << '"' << w.text << '"';
  }
  auto week = read_one("SELECT '09', 0", map_week_stat_row);
  ASSERT_TRUE(week.ok());
  EXPECT_EQ(to_json(*week).dump(),
            R"({"weekNumber":9,"totalActiveSec":0,"totalFocusSec":0,"productivityScore":0.7})");
  EXPECT_EQ(read_one("SELECT 9 AS week_num, 0", map_week_stat_row).error(),
            "Invalid column type Integer at index: 0, name: week_num");
}

TEST(ReportHourly, BreakdownCoversTheRangeInMinutes) {
  std::array<int64_t, 24> active{};
  std::array<int64_t, 24> idle{};
  auto zeros = build_hourly_breakdown(active, idle, 0, 24);
  ASSERT_EQ(zeros.size(), 24u);
  for (int h = 0; h < 24; ++h) {
    EXPECT_EQ(zeros[h].hour, h);
    EXPECT_EQ(zeros[h].active_minutes, 0.0);
    EXPECT_EQ(zeros[h].idle_minutes, 0.0);
  }
  active[9] = 90;
  idle[9] = 20;
  auto rows = build_hourly_breakdown(active, idle, 8, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(to_json(rows[1]).dump(),
            R"({"hour":9,"activeMinutes":1.5,"idleMinutes":0.3333333333333333})");
  EXPECT_EQ(build_hourly_breakdown(active, idle, -5, 99).size(), 24u);
  EXPECT_TRUE(build_hourly_breakdown(active, idle, 12, 12).empty());
}

TEST_F(ReportRecordsTest, PageDomainAndAppDayRows) {
  auto page = read_one("SELECT 'github.com', 'Pull requests', 300, 4", map_page_stat_row);
  auto domain = read_one("SELECT 'github.com', 900, 12", map_domain_stat_row);
  auto day = read_one("SELECT '2025-03-01', 1800", map_app_day_usage_row);
  ASSERT_TRUE(page.ok() && domain.ok() && day.ok());
  EXPECT_EQ(to_json(*page).dump(),
            R"({"urlDomain":"github.com","pageTitle":"Pull requests","durationSeconds":300,)"
            R"("visitCount":4})");
  EXPECT_EQ(to_json(*domain).dump(),
            R"({"urlDomain":"github.com","pageTitle":null,"durationSeconds":900,"visitCount":12})");
  EXPECT_EQ(to_json(*day).dump(), R"({"date":"2025-03-01","durationSec":1800})");
  EXPECT_EQ(read_one("SELECT 'github.com', NULL AS page_title, 300, 4", map_page_stat_row).error(),
            "Invalid column type Null at index: 1, name: page_title");
}

TEST_F(ReportRecordsTest, ExportRowsArePrettyPrinted) {
  EXPECT_EQ(write_export_rows_json({}), "[]");
  auto first = read_one("SELECT '2025-03-01', 'VS Code', '开发', 3600, 1", map_export_row);
  auto second = read_one("SELECT '2025-03-02', 'a \"q\"', '其他', 5, 0.95", map_export_row);
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first->productivity_score, 1.0);
  EXPECT_EQ(write_export_rows_json({*first, *second}),
            "[\n"
            "  {\n"
            "    \"date\": \"2025-03-01\",\n"
            "    \"appName\": \"VS Code\",\n"
            "    \"categoryName\": \"开发\",\n"
            "    \"durationSeconds\": 3600,\n"
            "    \"productivityScore\": 1.0\n"
            "  },\n"
            "  {\n"
            "    \"date\": \"2025-03-02\",\n"
            "    \"appName\": \"a \\\"q\\\"\",\n"
            "    \"categoryName\": \"其他\",\n"
            "    \"durationSeconds\": 5,\n"
            "    \"productivityScore\": 0.95\n"
            "  }\n"
            "]");
  EXPECT_EQ(to_json(*first).dump(),
            R"({"date":"2025-03-01","appName":"VS Code","categoryName":"开发",)"
            R"("durationSeconds":3600,"productivityScore":1.0})");
  EXPECT_EQ(read_one("SELECT '2025-03-01', 'a', 'c', 1, NULL AS score", map_export_row).error(),
            "Invalid column type Null at index: 4, name: score");
}

TEST_F(ReportRecordsTest, AggregateTablesKeepTheirStoredTexts) {
  exec(
      "INSERT INTO daily_agg VALUES ('2025-03-01', 3600, 60, 1500, 2.5, '[\"code\"]', "
      "'2025-03-01 23:00:00'),('2025-03-02', 0, 0, 0, 0, NULL, 'x');"
      "INSERT INTO heatmap_hourly VALUES ('2025-03-01', 9, 1800, 120, 0.75),"
      "('2025-03-01', 8, 10, 0, 1);");
  auto aggs = read_skip(
      "SELECT date, total_active_sec, total_idle_sec, focus_sec, score_sum, top_app_ids, "
      "updated_at FROM daily_agg ORDER BY date",
      map_daily_agg_row);
  ASSERT_TRUE(aggs.ok()) << aggs.error();
  ASSERT_EQ(aggs->size(), 2u);
  EXPECT_EQ(to_json((*aggs)[0]).dump(),
            R"({"date":"2025-03-01","totalActiveSec":3600,"totalIdleSec":60,"focusSec":1500,)"
            R"("scoreSum":2.5,"topAppIds":"[\"code\"]","updatedAt":"2025-03-01 23:00:00"})");
  EXPECT_EQ(to_json((*aggs)[1]).dump(),
            R"({"date":"2025-03-02","totalActiveSec":0,"totalIdleSec":0,"focusSec":0,)"
            R"("scoreSum":0.0,"topAppIds":null,"updatedAt":"x"})");

  auto cells = read_skip(
      "SELECT date, hour, active_sec, idle_sec, score_avg FROM heatmap_hourly ORDER BY date, hour",
      map_heatmap_hourly_row);
  ASSERT_TRUE(cells.ok()) << cells.error();
  ASSERT_EQ(cells->size(), 2u);
  EXPECT_EQ(to_json((*cells)[0]).dump(),
            R"({"date":"2025-03-01","hour":8,"activeSec":10,"idleSec":0,"scoreAvg":1.0})");
  EXPECT_EQ(to_json((*cells)[1]).dump(),
            R"({"date":"2025-03-01","hour":9,"activeSec":1800,"idleSec":120,"scoreAvg":0.75})");
  EXPECT_EQ(read_one("SELECT '2025-03-01', 4294967296 AS hour, 0, 0, 0.0", map_heatmap_hourly_row)
                .error(),
            "Integer 4294967296 out of range at index 1");
}

}  // namespace
}  // namespace dw
