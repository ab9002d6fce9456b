#include "reports/export.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

class ExportTest : public ReportsTest {
 protected:
  Result<Json> export_with(const std::string& args) {
    return call(
        [this](Database& d, const CommandArgs& a) { return export_data_command(d, clock, a); },
        "export_data", args);
  }
};

TEST_F(ExportTest, CsvKeepsEveryRecordOnOneLineAndQuotesNamesWithQuotes) {
  ScopedZone zone("Asia/Shanghai");
  add_app("code", "Code", "Code, \"Insiders\"\r\nEdition");
  add_app("plain", "Tool", "Tool");
  add_app("gone", "Gone", "Gone");
  exec(
      "INSERT INTO user_app_categories (app_id, category_id, created_at, updated_at) "
      "VALUES ('gone', 'cat_other', 'x', 'x')");
  exec(
      "UPDATE categories SET name = 'Other, misc', score_default = 0.3 WHERE category_id = "
      "'cat_other'");
  // 23:50 on 05-01 local to 00:20 on 05-02: all on 05-01.
  add_event("code", "2024-05-01T15:50:00+00:00", "2024-05-01T15:51:30+00:00");
  add_event("plain", "2024-05-01T01:00:00+00:00", "2024-05-01T01:00:15+00:00");
  add_event("plain", "2024-05-02T01:00:00+00:00", "2024-05-02T01:00:45+00:00");
  add_event("plain", "2024-05-02T02:00:00+00:00", "2024-05-02T03:00:00+00:00", 1);
  add_event("gone", "2024-05-02T04:00:00+00:00", "2024-05-02T04:00:45+00:00");

  auto csv = export_with(R"({"format":"csv","startDate":"2024-05-01","endDate":"2024-5-2"})");
  ASSERT_TRUE(csv.ok()) << csv.error();
  EXPECT_EQ(csv->as_string(),
            "日期,应用名称,分类,时长(秒),时长(分钟),效率评分\n"
            "2024-05-02,Gone,Other; misc,45,0.8,0.30\n"
            "2024-05-02,Tool,Other; misc,45,0.8,0.30\n"
            "2024-05-01,\"Code; \"\"Insiders\"\"  Edition\",开发,90,1.5,0.95\n"
            "2024-05-01,Tool,Other; misc,15,0.2,0.30\n");

  auto json = export_with(R"({"format":"json","startDate":"2024-05-02","endDate":null})");
  ASSERT_TRUE(json.ok()) << json.error();
  EXPECT_EQ(json->as_string(),
            "[\n"
            "  {\n"
            "    \"date\": \"2024-05-02\",\n"
            "    \"appName\": \"Gone\",\n"
            "    \"categoryName\": \"Other, misc\",\n"
            "    \"durationSeconds\": 45,\n"
            "    \"productivityScore\": 0.3\n"
            "  },\n"
            "  {\n"
            "    \"date\": \"2024-05-02\",\n"
            "    \"appName\": \"Tool\",\n"
            "    \"categoryName\": \"Other, misc\",\n"
            "    \"durationSeconds\": 45,\n"
            "    \"productivityScore\": 0.3\n"
            "  }\n"
            "]");
}

TEST_F(ExportTest, DatesDefaultToTheLastThirtyDaysAndArgumentsFailInOrder) {
  ScopedZone zone("UTC");
  clock.set(at("2025-03-01T08:00:00Z"));
  add_app("plain", "Tool");
  add_event("plain", "2025-01-30T10:00:00+00:00", "2025-01-30T10:01:00+00:00");  // 30 days ago
  add_event("plain", "2025-01-29T10:00:00+00:00", "2025-01-29T10:01:00+00:00");  // 31 days ago
  add_event("plain", "2025-03-01T07:00:00+00:00", "2025-03-01T07:02:00+00:00");
  add_event("plain", "2025-03-02T07:00:00+00:00", "2025-03-02T07:02:00+00:00");  // tomorrow

  auto csv = export_with(R"({"format":"csv","startDate":"2025-13-01"})");
  ASSERT_TRUE(csv.ok()) << csv.error();
  EXPECT_EQ(csv->as_string(),
            "日期,应用名称,分类,时长(秒),时长(分钟),效率评分\n"
            "2025-03-01,Tool,其他,120,2.0,0.00\n"
            "2025-01-30,Tool,其他,60,1.0,0.00\n");
  auto empty = export_with(R"({"format":"json","startDate":"2024-01-01","endDate":"2024-01-01"})");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->as_string(), "[]");

  struct Case {
    const char* args;
    const char* error;
  };
  const Case errors[] = {
      {R"({"format":"csv","endDate":"2025-01-01"})", "起始日期不能晚于结束日期"},
      {R"({"format":"CSV","startDate":"2025-01-01","endDate":"2025-01-02"})",
       "不支持的导出格式，请使用 json 或 csv"},
      {R"({"format":"Json"})", "不支持的导出格式，请使用 json 或 csv"},
      {R"({"startDate":"2025-01-01"})",
       "invalid args `format` for command `export_data`: command export_data missing required "
       "key format"},
  };
  for (const Case& c : errors) {
    auto reply = export_with(c.args);
    ASSERT_FALSE(reply.ok()) << c.args;
    EXPECT_EQ(reply.error(), c.error) << c.args;
  }
}

TEST(CsvName, OnlyNamesWithQuotesAreQuoted) {
  EXPECT_EQ(csv_name("a,b"), "a;b");
  EXPECT_EQ(csv_name("a\nb\rc"), "a b c");
  EXPECT_EQ(csv_name("\"lead"), "\"\"\"lead\"");
  EXPECT_EQ(csv_name("semi;colon"), "semi;colon");
}

}  // namespace
}  // namespace dw::testing
