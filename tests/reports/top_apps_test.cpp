#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

class TopAppsTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    add_app("long", "Gadget");
    add_app("mid", "Widget");
    add_app("short", "Gizmo");
    add_app("zero", "Doohickey");
    // 60, 30 and 10 active minutes on 2024-05-01 UTC, idle time and a 0-second event beside.
    add_event("long", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
    add_event("mid", "2024-05-01T10:00:00+00:00", "2024-05-01T10:30:00+00:00");
    add_event("short", "2024-05-01T10:30:00+00:00", "2024-05-01T10:40:00+00:00");
    add_event("mid", "2024-05-01T11:00:00+00:00", "2024-05-01T12:00:00+00:00", 1);
    add_event("zero", "2024-05-01T12:00:00.1+00:00", "2024-05-01T12:00:00.9+00:00");
  }
};

TEST_F(TopAppsTest, RanksByActiveTimeWithShareOfTheWholeWindow) {
  ScopedZone zone("UTC");
  auto reply = call(get_top_apps_command, "get_top_apps", R"({"date":"2024-05-01","limit":2})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"([{"appId":"long","processName":"Gadget","displayName":"Gadget","iconPath":null,)"
            R"("totalSeconds":3600,"percentage":60.0},)"
            R"({"appId":"mid","processName":"Widget","displayName":"Widget","iconPath":null,)"
            R"("totalSeconds":1800,"percentage":30.0}])");
}

TEST_F(TopAppsTest, LimitsAndEmptyWindows) {
  ScopedZone zone("UTC");
  struct Case {
    Result<Json> (*body)(Database&, const CommandArgs&);
    const char* name;
    const char* args;
    size_t listed;
  };
  const Case cases[] = {
      {get_top_apps_command, "get_top_apps", R"({"date":"2024-05-01","limit":0})", 0},
      {get_top_apps_command, "get_top_apps", R"({"date":"2024-05-02","limit":10})", 0},
      // A zero-second application is still listed, last.
      {get_top_apps_command, "get_top_apps",
       R"({"date":"2024-05-01","limit":18446744073709551615})", 4},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-05-10","endDate":"2024-05-01","limit":10})", 0},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-04-30","endDate":"2024-05-01","limit":10})", 4},
  };
  for (const Case& c : cases) {
    auto reply = call(c.body, c.name, c.args);
    ASSERT_TRUE(reply.ok()) << c.args << ": " << reply.error();
    EXPECT_EQ(reply->as_array().size(), c.listed) << c.args;
  }
  auto all = call(get_top_apps_command, "get_top_apps", R"({"date":"2024-05-01","limit":9})");
  const Json& last = all->as_array().back();
  EXPECT_EQ(last.find("appId")->as_string(), "zero");
  EXPECT_EQ(last.find("totalSeconds")->dump(), "0");
  EXPECT_EQ(last.find("percentage")->dump(), "0.0");
}

TEST_F(ReportsTest, RangeAndDayAgreeOnLocalDays) {
  // 07:00 on 2 May in UTC+8 is still 1 May in UTC; both commands count it for 2 May.
  ScopedZone zone("Asia/Shanghai");
  add_app("code", "Code");
  add_event("code", "2024-05-01T23:00:00+00:00", "2024-05-02T00:00:00+00:00");
  struct Case {
    Result<Json> (*body)(Database&, const CommandArgs&);
    const char* name;
    const char* args;
    size_t listed;
  };
  const Case cases[] = {
      {get_top_apps_command, "get_top_apps", R"({"date":"2024-05-02","limit":5})", 1},
      {get_top_apps_command, "get_top_apps", R"({"date":"2024-05-01","limit":5})", 0},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-05-02","endDate":"2024-05-02","limit":5})", 1},
      {get_top_apps_range_command, "get_top_apps_range",
       R"({"startDate":"2024-04-01","endDate":"2024-05-01","limit":5})", 0},
  };
  for (const Case& c : cases) {
    auto reply = call(c.body, c.name, c.args);
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->as_array().size(), c.listed) << c.args;
  }
}

}  // namespace
}  // namespace dw::testing
