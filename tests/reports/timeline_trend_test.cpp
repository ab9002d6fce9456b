#include <gtest/gtest.h>

#include <string>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

TEST_F(ReportsTest, TimelineListsEveryEventOfTheLocalDayInStartOrder) {
  ScopedZone zone("Asia/Shanghai");
  add_app("web", "Safari");
  exec("UPDATE apps SET icon_path = '/i.png', bundle_id = 'b.web' WHERE app_id = 'web'");
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, url_domain, page_title, idle) "
      "VALUES ('late', '2024-05-01T15:50:00+00:00', '2024-05-01T16:20:00.5+00:00', 'web', "
      "'a.com', 'A', 0)");
  exec("PRAGMA foreign_keys = OFF");  // an event whose application has no row
  add_event("ghost", "2024-05-01T01:00:00+00:00", "2024-05-01T01:10:00+00:00", 1);
  add_event("web", "2024-04-30T15:59:00+00:00", "2024-04-30T16:01:00+00:00");  // 04-30 23:59
  add_event("web", "2024-05-01T16:00:00+00:00", "2024-05-01T16:01:00+00:00");  // 05-02 00:00

  auto reply =
      call([this](Database& d, const CommandArgs& a) { return get_timeline_command(d, clock, a); },
           "get_timeline", R"({"date":"2024-05-01"})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"([{"id":"ev1","start":"2024-05-01T01:00:00Z","end":"2024-05-01T01:10:00Z",)"
            R"("appInfo":{"appId":"ghost","processName":"ghost","displayName":"ghost",)"
            R"("iconPath":null},"category":null,"productivityScore":0.7,"isIdle":true,)"
            R"("title":null,"domain":null,"pageTitle":null},)"
            R"({"id":"late","start":"2024-05-01T15:50:00Z","end":"2024-05-01T16:20:00.500Z",)"
            R"("appInfo":{"appId":"web","processName":"Safari","displayName":"Safari",)"
            R"("iconPath":"/i.png","bundleId":"b.web"},"category":null,"productivityScore":0.7,)"
            R"("isIdle":false,"title":null,"domain":"a.com","pageTitle":"A"}])");
}

TEST_F(ReportsTest, WeeklyTrendCoversTheSevenLocalDaysUpToToday) {
  ScopedZone zone("Europe/Berlin");
  // Today is 2024-04-02 (00:30 CEST); the seven days run from 03-27, across the spring change.
  clock.set(at("2024-04-01T22:30:00Z"));
  add_app("code", "Code");
  add_app("other", "Other");
  add_event("code", "2024-03-26T22:30:00+00:00", "2024-03-26T22:40:00+00:00");  // 03-26 23:30
  add_event("code", "2024-03-26T23:10:00+00:00", "2024-03-26T23:20:00+00:00");  // 03-27 00:10
  add_event("code", "2024-03-30T22:50:00+00:00", "2024-03-30T23:20:00+00:00");  // 23:50-00:20
  add_event("code", "2024-03-30T10:00:00+00:00", "2024-03-30T10:00:30+00:00");
  add_event("code", "2024-03-31T10:00:00+00:00", "2024-03-31T11:00:00+00:00", 1);  // idle
  add_event("other", "2024-04-01T09:00:00+00:00", "2024-04-01T10:00:00+00:00");
  add_event("code", "2024-04-01T22:00:00+00:00", "2024-04-01T22:01:00+00:00");  // 04-02 00:00
  add_event("code", "2024-04-02T22:10:00+00:00", "2024-04-02T22:20:00+00:00");  // tomorrow

  auto trend = [&](const char* app) {
    auto reply =
        call([this](Database& d,
                    const CommandArgs& a) { return get_app_weekly_trend_command(d, clock, a); },
             "get_app_weekly_trend", std::string(R"({"appId":")") + app + "\"}");
    EXPECT_TRUE(reply.ok()) << reply.error();
    return reply.ok() ? reply->dump() : reply.error();
  };
  EXPECT_EQ(trend("code"),
            R"([{"date":"2024-03-27","durationSec":600},{"date":"2024-03-30","durationSec":1830},)"
            R"({"date":"2024-04-02","durationSec":60}])");
  EXPECT_EQ(trend("nobody"), "[]");
}

}  // namespace
}  // namespace dw::testing
