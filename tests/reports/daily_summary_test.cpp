#include "reports/daily_summary.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "commands/report_commands.h"
#include "reports/hourly_breakdown.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

struct Event {
  const char* app;
  const char* start;  // UTC
  const char* end;
  int idle = 0;
};

struct ZoneCase {
  const char* name;
  const char* zone;
  const char* day;
  std::vector<Event> events;
  int64_t active;
  int64_t idle;
  std::vector<std::pair<std::string, int64_t>> top_apps;
  std::vector<std::pair<std::string, int64_t>> categories;
  std::map<int, double> active_minutes;  // hours not listed have none
  std::map<int, double> idle_minutes;
};

void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

// "code" is classified by the preset rules as development, "slack" as communication.
const std::vector<ZoneCase> kZoneCases = {
    {"ShanghaiDayEdges",
     "Asia/Shanghai",
     "2024-05-01",
     {{"code", "2024-05-01T01:30:00+00:00", "2024-05-01T03:15:00+00:00"},      // 09:30-11:15
      {"slack", "2024-04-30T15:50:00+00:00", "2024-04-30T16:20:00+00:00"},     // from the eve
      {"slack", "2024-05-01T15:50:00+00:00", "2024-05-01T16:20:00+00:00"},     // into the next
      {"code", "2024-05-01T06:00:00+00:00", "2024-05-01T06:30:00+00:00", 1}},  // 14:00 idle
     8100,
     1800,
     {{"code", 6300}, {"slack", 1800}},
     {{"cat_dev", 6300}, {"cat_comm", 1800}},
     {{0, 20.0}, {9, 30.0}, {10, 60.0}, {11, 15.0}, {23, 10.0}},
     {{14, 30.0}}},
    {"HavanaMissingMidnight",
     "America/Havana",
     "2024-03-10",
     {{"code", "2024-03-10T05:10:00+00:00", "2024-03-10T06:10:00+00:00"},    // 01:10-02:10 CDT
      {"slack", "2024-03-10T04:30:00+00:00", "2024-03-10T05:30:00+00:00"}},  // 23:30 CST eve
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{1, 80.0}, {2, 10.0}},
     {}},
    {"HavanaDayBeforeMissingMidnight",
     "America/Havana",
     "2024-03-09",
     {{"code", "2024-03-10T05:10:00+00:00", "2024-03-10T06:10:00+00:00"},
      {"slack", "2024-03-10T04:30:00+00:00", "2024-03-10T05:30:00+00:00"}},
     3600,
     0,
     {{"slack", 3600}},
     {{"cat_comm", 3600}},
     {{23, 30.0}},
     {}},
    {"HavanaRepeatedMidnight",
     "America/Havana",
     "2024-11-03",
     {{"code", "2024-11-03T04:30:00+00:00", "2024-11-03T05:30:00+00:00"},   // 00:30 CDT-00:30 CST
      {"slack", "2024-11-03T03:30:00+00:00", "2024-11-03T03:45:00+00:00"},  // 23:30 CDT eve
      {"code", "2024-11-03T06:00:00+00:00", "2024-11-03T06:30:00+00:00"}},  // 01:00 CST
     5400,
     0,
     {{"code", 5400}},
     {{"cat_dev", 5400}},
     {{0, 60.0}, {1, 30.0}},
     {}},
    {"BerlinSpringForward",
     "Europe/Berlin",
     "2024-03-31",
     {{"code", "2024-03-31T00:30:00+00:00", "2024-03-31T01:30:00+00:00"}},  // 01:30 CET-03:30 CEST
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{1, 30.0}, {3, 30.0}},
     {}},
    {"BerlinFallBack",
     "Europe/Berlin",
     "2024-10-27",
     {{"code", "2024-10-27T00:15:00+00:00", "2024-10-27T01:15:00+00:00"}},  // 02:15 CEST-02:15 CET
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{2, 60.0}},
     {}},
    {"KolkataHalfHourOffset",
     "Asia/Kolkata",
     "2024-05-01",
     {{"code", "2024-04-30T18:30:00+00:00", "2024-04-30T19:30:00+00:00"},    // 00:00-01:00
      {"slack", "2024-04-30T18:29:00+00:00", "2024-04-30T18:30:00+00:00"},   // 23:59 eve
      {"slack", "2024-05-01T18:29:00+00:00", "2024-05-01T18:31:00+00:00"}},  // 23:59-00:01
     3720,
     0,
     {{"code", 3600}, {"slack", 120}},
     {{"cat_dev", 3600}, {"cat_comm", 120}},
     {{0, 60.0}, {23, 1.0}},
     {}},
    {"BerlinEventsLongerThanADay",
     "Europe/Berlin",
     "2024-05-03",
     {{"slack", "2024-05-01T18:00:00+00:00", "2024-05-03T00:00:00+00:00"},    // 20:00 two days
      {"code", "2024-04-01T00:00:00+00:00", "2024-05-03T03:00:00+00:00", 1},  // a month idle
      {"code", "2024-05-03T07:00:00+00:00", "2024-05-03T08:00:00+00:00"}},    // 09:00-10:00
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{0, 60.0}, {1, 60.0}, {9, 60.0}},
     {{0, 60.0}, {1, 60.0}, {2, 60.0}, {3, 60.0}, {4, 60.0}}},
    // The first and the last day of the calendar, noon to one in local time, west and east of
    // UTC (local mean time in year 0).
    {"NewYorkFirstDay",
     "America/New_York",
     "0000-01-01",
     {{"code", "0000-01-01T16:56:02+00:00", "0000-01-01T17:56:02+00:00"}},
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{12, 60.0}},
     {}},
    {"NewYorkLastDay",
     "America/New_York",
     "9999-12-31",
     {{"code", "9999-12-31T17:00:00+00:00", "9999-12-31T18:00:00+00:00"}},
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{12, 60.0}},
     {}},
    {"TokyoFirstDay",
     "Asia/Tokyo",
     "0000-01-01",
     {{"code", "0000-01-01T02:41:01+00:00", "0000-01-01T03:41:01+00:00"}},
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{12, 60.0}},
     {}},
    {"TokyoLastDay",
     "Asia/Tokyo",
     "9999-12-31",
     {{"code", "9999-12-31T03:00:00+00:00", "9999-12-31T04:00:00+00:00"}},
     3600,
     0,
     {{"code", 3600}},
     {{"cat_dev", 3600}},
     {{12, 60.0}},
     {}},
};

class DailySummaryZones : public ReportsTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(DailySummaryZones, TotalsHoursAppsAndCategories) {
  const ZoneCase& c = GetParam();
  ScopedZone zone(c.zone);
  add_app("code", "Code");
  add_app("slack", "Slack");
  for (const Event& e : c.events) add_event(e.app, e.start, e.end, e.idle);

  auto summary = compute_daily_summary(*db, parse_day(c.day).value());
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(summary->date, c.day);
  EXPECT_EQ(summary->total_active_sec, c.active);
  EXPECT_EQ(summary->total_idle_sec, c.idle);

  std::vector<std::pair<std::string, int64_t>> apps;
  double app_percent = 0;
  for (const TopApp& a : summary->top_apps) {
    apps.emplace_back(a.app_id, a.total_seconds);
    app_percent += a.percentage;
  }
  EXPECT_EQ(apps, c.top_apps);
  EXPECT_NEAR(app_percent, 100.0, 1e-9);

  std::vector<std::pair<std::string, int64_t>> categories;
  for (const CategoryStat& s : summary->category_breakdown) {
    categories.emplace_back(s.category_id, s.total_seconds);
    EXPECT_DOUBLE_EQ(s.percentage, 100.0 * s.total_seconds / c.active);
  }
  EXPECT_EQ(categories, c.categories);
  const int64_t focus = c.categories.front().first == "cat_dev" ? c.categories.front().second : 0;
  EXPECT_EQ(summary->focus_sec, focus);
  EXPECT_DOUBLE_EQ(summary->productivity_score, static_cast<double>(focus) / c.active);

  ASSERT_EQ(summary->hourly_breakdown.size(), 24u);
  for (int h = 0; h < 24; ++h) {
    const HourlyBreakdown& row = summary->hourly_breakdown[h];
    EXPECT_EQ(row.hour, h);
    const double active = c.active_minutes.contains(h) ? c.active_minutes.at(h) : 0.0;
    const double idle = c.idle_minutes.contains(h) ? c.idle_minutes.at(h) : 0.0;
    EXPECT_DOUBLE_EQ(row.active_minutes, active) << "hour " << h;
    EXPECT_DOUBLE_EQ(row.idle_minutes, idle) << "hour " << h;
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, DailySummaryZones, ::testing::ValuesIn(kZoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalHourBounds, ClockChangesMoveTheHours) {
  struct Case {
    const char* zone;
    const char* day;
    std::map<int, const char*> bounds;
  };
  const Case cases[] = {
      // Midnight skipped: the day starts after the gap and hour 0 is empty.
      {"America/Havana",
       "2024-03-10",
       {{0, "2024-03-10T05:00:00Z"}, {1, "2024-03-10T05:00:00Z"}, {24, "2024-03-11T04:00:00Z"}}},
      // Midnight twice: the earlier one; hour 0 lasts two hours.
      {"America/Havana",
       "2024-11-03",
       {{0, "2024-11-03T04:00:00Z"}, {1, "2024-11-03T06:00:00Z"}, {24, "2024-11-04T05:00:00Z"}}},
      {"Europe/Berlin",
       "2024-03-31",
       {{2, "2024-03-31T01:00:00Z"}, {3, "2024-03-31T01:00:00Z"}, {4, "2024-03-31T02:00:00Z"}}},
      {"Europe/Berlin", "2024-10-27", {{2, "2024-10-27T00:00:00Z"}, {3, "2024-10-27T02:00:00Z"}}},
      {"Asia/Kolkata", "2024-05-01", {{0, "2024-04-30T18:30:00Z"}, {13, "2024-05-01T07:30:00Z"}}},
  };
  for (const Case& c : cases) {
    ScopedZone zone(c.zone);
    const auto bounds = local_hour_bounds(parse_day(c.day).value());
    for (const auto& [hour, expected] : c.bounds) {
      EXPECT_EQ(to_json_text(bounds[hour]), expected) << c.zone << " " << c.day << " B" << hour;
    }
  }
}

TEST_F(ReportsTest, EmptyDayAnswersZerosAndTwentyFourHours) {
  ScopedZone zone("Asia/Shanghai");
  auto reply = call(get_daily_summary_command, "get_daily_summary", R"({"date":"2024-5-1"})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  std::string hours;
  for (int h = 0; h < 24; ++h) {
    hours += (h ? "," : "") + std::string("{\"hour\":") + std::to_string(h) +
             ",\"activeMinutes\":0.0,\"idleMinutes\":0.0}";
  }
  EXPECT_EQ(reply->dump(),
            "{\"date\":\"2024-05-01\",\"totalActiveSec\":0,\"totalIdleSec\":0,\"focusSec\":0,"
            "\"productivityScore\":0.0,\"topApps\":[],\"categoryBreakdown\":[],"
            "\"hourlyBreakdown\":[" +
                hours + "]}");
}

TEST_F(ReportsTest, SummaryJsonListsAppsAndCategoriesInOrder) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  add_event("code", "2024-05-01T10:00:00+00:00", "2024-05-01T10:30:00+00:00");
  auto reply = call(get_daily_summary_command, "get_daily_summary", R"({"date":"2024-05-01"})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->find("topApps")->dump(),
            R"([{"appId":"code","processName":"Code","displayName":"Code","iconPath":null,)"
            R"("totalSeconds":1800,"percentage":100.0}])");
  EXPECT_EQ(reply->find("categoryBreakdown")->dump(),
            R"([{"categoryId":"cat_dev","name":"开发","color":"#22C55E","totalSeconds":1800,)"
            R"("percentage":100.0}])");
  EXPECT_EQ(reply->find("productivityScore")->dump(), "1.0");
}

TEST_F(ReportsTest, UnreadableTimesAndOddIdleValues) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  add_event("code", "not a time", "2024-05-01T10:30:00+00:00");
  add_event("code", "2024-05-01T11:00:00+00:00", "garbage");
  // Neither active nor idle in the totals, active in the hours.
  add_event("code", "2024-05-01T12:00:00+00:00", "2024-05-01T12:10:00+00:00", 2);
  auto summary = compute_daily_summary(*db, parse_day("2024-05-01").value());
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(summary->total_active_sec, 0);
  EXPECT_EQ(summary->total_idle_sec, 0);
  EXPECT_EQ(summary->productivity_score, 0.0);
  EXPECT_DOUBLE_EQ(summary->hourly_breakdown[12].active_minutes, 10.0);
  EXPECT_DOUBLE_EQ(summary->hourly_breakdown[11].active_minutes, 0.0);
}

TEST_F(ReportsTest, EventsOfUnknownApplicationsCountOnlyInTotals) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  add_event("code", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
  // Older files may hold events whose application row is gone.
  exec("PRAGMA foreign_keys = OFF");
  add_event("gone", "2024-05-01T10:00:00+00:00", "2024-05-01T11:00:00+00:00");
  auto summary = compute_daily_summary(*db, parse_day("2024-05-01").value());
  ASSERT_TRUE(summary.ok()) << summary.error();
  EXPECT_EQ(summary->total_active_sec, 7200);
  ASSERT_EQ(summary->top_apps.size(), 1u);
  EXPECT_DOUBLE_EQ(summary->top_apps[0].percentage, 100.0);
  ASSERT_EQ(summary->category_breakdown.size(), 1u);
  EXPECT_EQ(summary->category_breakdown[0].total_seconds, 3600);
  EXPECT_DOUBLE_EQ(summary->category_breakdown[0].percentage, 50.0);
  EXPECT_EQ(summary->focus_sec, 3600);
  EXPECT_DOUBLE_EQ(summary->hourly_breakdown[10].active_minutes, 60.0);
}

}  // namespace
}  // namespace dw::testing
