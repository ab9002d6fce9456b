#include "core/date_argument.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

TEST(DateArgument, ReadsLenientlyAndNamesTheFault) {
  struct Case {
    const char* text;
    const char* result;  // the date written again, or the parser's reason
  };
  const Case cases[] = {
      {"2024-05-01", "2024-05-01"},
      {"2024-5-1", "2024-05-01"},
      {" 2024- 5-\t1", "2024-05-01"},
      {"2024-02-29", "2024-02-29"},
      {"24-1-1", "0024-01-01"},
      {"", "premature end of input"},
      {"2024-05", "premature end of input"},
      {"2024-05-", "premature end of input"},
      {"2024/05/01", "input contains invalid characters"},
      {"abc", "input contains invalid characters"},
      {"2024-123-01", "input contains invalid characters"},
      {"20240-01-01", "input contains invalid characters"},
      {"2024 -05-01", "input contains invalid characters"},
      {"2024-05-01T10:00:00", "trailing input"},
      {"2024-05-01 ", "trailing input"},
      {"2024-13-01x", "trailing input"},
      {"2024-02-30", "input is out of range"},
      {"2023-02-29", "input is out of range"},
      {"2024-00-10", "input is out of range"},
      {"2024-01-32", "input is out of range"},
  };
  for (const Case& c : cases) {
    auto day = parse_date_argument(c.text);
    EXPECT_EQ(day.ok() ? format_day(*day) : day.error(), c.result) << '"' << c.text << '"';
  }
}

TEST_F(ReportsTest, DateErrorsCarryEachCommandsPrefix) {
  struct Case {
    Result<Json> (*body)(Database&, const CommandArgs&);
    const char* name;
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {get_daily_summary_command, "get_daily_summary", R"({"date":""})",
       "日期格式错误: premature end of input"},
      {get_top_apps_command, "get_top_apps", R"({"date":"2024/05/01","limit":5})",
       "日期格式错误: input contains invalid characters"},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-02-30","endDate":"x","limit":5})",
       "start_date 格式错误: input is out of range"},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-02-01","endDate":"2024-02-01T00:00","limit":5})",
       "end_date 格式错误: trailing input"},
      {get_top_apps_command, "get_top_apps", R"({"date":"2024-05-01"})",
       "invalid args `limit` for command `get_top_apps`: command get_top_apps missing required "
       "key limit"},
  };
  for (const Case& c : cases) {
    auto reply = call(c.body, c.name, c.args);
    ASSERT_FALSE(reply.ok()) << c.args;
    EXPECT_EQ(reply.error(), c.error);
  }
}

}  // namespace
}  // namespace dw::testing
