// The argument errors of the report commands, with the texts the page shows.

#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

TEST_F(ReportsTest, ReportCommandsAnswerArgumentErrorsWithTheirTexts) {
  using Body = Result<Json> (*)(Database&, const CommandArgs&);
  struct Case {
    Body body;
    const char* name;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {get_domain_stats_command, "get_domain_stats", R"({"date":"2024/05/01"})",
       "日期格式错误: input contains invalid characters"},
      {get_page_stats_command, "get_page_stats", R"({"date":""})",
       "日期格式错误: premature end of input"},
      {get_page_stats_range_command, "get_page_stats_range",
       R"({"startDate":"2024-05-01","endDate":"2024-05-01 10:00"})",
       "end_date 格式错误: trailing input"},
      {get_weekly_report_command, "get_weekly_report", R"({"weekStart":"2024-13-01"})",
       "日期格式错误: input is out of range"},
      {get_weekly_report_command, "get_weekly_report", R"({"weekStart":"Monday"})",
       "日期格式错误: input contains invalid characters"},
      {get_weekly_report_command, "get_weekly_report", R"({"week":"2024-05-01"})",
       "invalid args `weekStart` for command `get_weekly_report`: command get_weekly_report "
       "missing required key weekStart"},
      {get_monthly_report_command, "get_monthly_report", R"({"year":2024,"month":0})",
       "获取月报告失败: Invalid parameter name: 无效的年月"},
      {get_monthly_report_command, "get_monthly_report", R"({"year":2024,"month":13})",
       "获取月报告失败: Invalid parameter name: 无效的年月"},
      {get_monthly_report_command, "get_monthly_report", R"({"year":2024,"month":-1})",
       "invalid args `month` for command `get_monthly_report`: invalid value: integer `-1`, "
       "expected u32"},
      {get_monthly_report_command, "get_monthly_report", R"({"year":"2024","month":1})",
       "invalid args `year` for command `get_monthly_report`: invalid type: string \"2024\", "
       "expected i32"},
      {get_heatmap_data_command, "get_heatmap_data", R"({"startDate":"2024-02-30","endDate":"x"})",
       "开始日期格式错误: input is out of range"},
      {get_heatmap_data_command, "get_heatmap_data",
       R"({"startDate":"2024-02-01","endDate":"2024-02"})",
       "结束日期格式错误: premature end of input"},
      {get_custom_range_report_command, "get_custom_range_report", R"({"startDate":"2024-02-01"})",
       "invalid args `endDate` for command `get_custom_range_report`: command "
       "get_custom_range_report missing required key endDate"},
  };
  for (const Case& c : cases) {
    auto reply = call(c.body, c.name, c.args);
    ASSERT_FALSE(reply.ok()) << c.name << " " << c.args;
    EXPECT_EQ(reply.error(), c.error) << c.name << " " << c.args;
  }
  auto timeline =
      call([this](Database& d, const CommandArgs& a) { return get_timeline_command(d, clock, a); },
           "get_timeline", R"({"date":"2024-5-1x"})");
  ASSERT_FALSE(timeline.ok());
  EXPECT_EQ(timeline.error(), "日期格式错误: trailing input");
  auto trend =
      call([this](Database& d,
                  const CommandArgs& a) { return get_app_weekly_trend_command(d, clock, a); },
           "get_app_weekly_trend", R"({"appId":7})");
  ASSERT_FALSE(trend.ok());
  EXPECT_EQ(trend.error(),
            "invalid args `appId` for command `get_app_weekly_trend`: invalid type: integer `7`, "
            "expected a string");
}

TEST_F(ReportsTest, ReportCommandsNameTheirOwnFailures) {
  exec("DROP TABLE activity_events");
  using Body = Result<Json> (*)(Database&, const CommandArgs&);
  struct Case {
    Body body;
    const char* name;
    const char* args;
    const char* prefix;
  };
  const Case cases[] = {
      {get_domain_stats_command, "get_domain_stats", R"({"date":"2024-05-01"})",
       "获取域名统计失败: "},
      {get_domain_stats_range_command, "get_domain_stats_range",
       R"({"startDate":"2024-05-01","endDate":"2024-05-02"})", "获取域名范围统计失败: "},
      {get_page_stats_command, "get_page_stats", R"({"date":"2024-05-01"})", "获取页面统计失败: "},
      {get_page_stats_range_command, "get_page_stats_range",
       R"({"startDate":"2024-05-01","endDate":"2024-05-02"})", "获取页面范围统计失败: "},
      {get_weekly_report_command, "get_weekly_report", R"({"weekStart":"2024-05-01"})",
       "获取周报告失败: "},
      {get_monthly_report_command, "get_monthly_report", R"({"year":2024,"month":5})",
       "获取月报告失败: "},
      {get_custom_range_report_command, "get_custom_range_report",
       R"({"startDate":"2024-05-01","endDate":"2024-05-02"})", "获取自定义报告失败: "},
      {get_heatmap_data_command, "get_heatmap_data",
       R"({"startDate":"2024-05-01","endDate":"2024-05-02"})", "获取热力图失败: "},
  };
  for (const Case& c : cases) {
    auto reply = call(c.body, c.name, c.args);
    ASSERT_FALSE(reply.ok()) << c.name;
    EXPECT_EQ(reply.error(), std::string(c.prefix) + "no such table: activity_events") << c.name;
  }
}

}  // namespace
}  // namespace dw::testing
