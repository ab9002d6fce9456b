#include "reports/heatmap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "commands/report_commands.h"
#include "reports_fixture.h"
#include "support/log_capture.h"

namespace dw::testing {
namespace {

struct Event {
  const char* start;  // UTC
  const char* end;
  int idle = 0;
};

// date, hour, active seconds, idle seconds
using Cell = std::tuple<std::string, uint32_t, int64_t, int64_t>;

struct HeatmapCase {
  const char* name;
  const char* zone;
  const char* first;
  const char* last;
  std::vector<Event> events;
  std::vector<Cell> cells;
};

void PrintTo(const HeatmapCase& c, std::ostream* os) { *os << c.name; }

const std::vector<HeatmapCase> kCases = {
    {"ShanghaiEightHoursAhead",
     "Asia/Shanghai",
     "2024-03-01",
     "2024-03-02",
     {{"2024-03-01T20:00:00+00:00", "2024-03-01T20:10:00+00:00"},   // 03-02 04:00
      {"2024-03-01T15:59:00+00:00", "2024-03-01T16:30:00+00:00"},   // 03-01 23:59, runs on
      {"2024-03-01T01:50:00+00:00", "2024-03-01T03:20:00+00:00"},   // 09:50-11:20, hour 9 only
      {"2024-02-29T15:30:00+00:00", "2024-02-29T16:30:00+00:00"}},  // 02-29 23:30: outside
     {{"2024-03-01", 9, 5400, 0}, {"2024-03-01", 23, 1860, 0}, {"2024-03-02", 4, 600, 0}}},
    {"HavanaMissingMidnight",
     "America/Havana",
     "2024-03-09",
     "2024-03-10",
     {{"2024-03-10T04:30:00+00:00", "2024-03-10T05:30:00+00:00"},      // 03-09 23:30 CST
      {"2024-03-10T05:10:00+00:00", "2024-03-10T05:20:00+00:00", 1}},  // 03-10 01:10 CDT
     {{"2024-03-09", 23, 3600, 0}, {"2024-03-10", 1, 0, 600}}},
    {"BerlinClockChanges",
     "Europe/Berlin",
     "2024-03-31",
     "2024-10-27",
     {{"2024-03-31T00:30:00+00:00", "2024-03-31T00:40:00+00:00"},   // 01:30 CET
      {"2024-03-31T01:30:00+00:00", "2024-03-31T01:40:00+00:00"},   // 03:30 CEST
      {"2024-10-27T00:30:00+00:00", "2024-10-27T00:40:00+00:00"},   // 02:30 CEST
      {"2024-10-27T01:30:00+00:00", "2024-10-27T01:50:00+00:00"},   // 02:30 CET
      {"2024-10-27T22:59:00+00:00", "2024-10-27T23:30:00+00:00"}},  // 23:59 CET
     {{"2024-03-31", 1, 600, 0},
      {"2024-03-31", 3, 600, 0},
      {"2024-10-27", 2, 1800, 0},
      {"2024-10-27", 23, 1860, 0}}},
};

class HeatmapZones : public ReportsTest, public ::testing::WithParamInterface<HeatmapCase> {};

TEST_P(HeatmapZones, EachEventWholeInTheLocalHourItStarts) {
  const HeatmapCase& c = GetParam();
  ScopedZone zone(c.zone);
  add_app("code", "Code");
  for (const Event& e : c.events) add_event("code", e.start, e.end, e.idle);
  auto days = heatmap(*db, parse_day(c.first).value(), parse_day(c.last).value());
  ASSERT_TRUE(days.ok()) << days.error();
  std::vector<Cell> cells;
  for (const HeatmapDay& day : *days) {
    for (const HeatmapCell& cell : day.hours) {
      cells.emplace_back(day.date, cell.hour, cell.active_sec, cell.idle_sec);
    }
  }
  EXPECT_EQ(cells, c.cells);
}

INSTANTIATE_TEST_SUITE_P(Zones, HeatmapZones, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, HeatmapScoreCountsEventsNotTimeAndTheCommandLogsTheDays) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  for (const char* start :
       {"2024-05-01T09:00:00+00:00", "2024-05-01T09:10:00+00:00", "2024-05-01T09:20:00+00:00"}) {
    add_event("code", start, "2024-05-01T09:25:00+00:00");
  }
  add_event("code", "2024-05-01T09:30:00+00:00", "2024-05-01T09:59:00+00:00", 1);
  add_event("code", "2024-05-01T10:00:00+00:00", "2024-05-01T10:05:00+00:00", 1);
  add_event("code", "2024-05-01T11:00:00+00:00", "2024-05-01T11:05:00+00:00");
  LogCapture logs;
  auto reply = call(get_heatmap_data_command, "get_heatmap_data",
                    R"({"startDate":"2024-5-1","endDate":"2024-05-01"})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"([{"date":"2024-05-01","hours":[)"
            R"({"hour":9,"activeSec":2700,"idleSec":1740,"productivityScore":0.5249999999999999},)"
            R"({"hour":10,"activeSec":0,"idleSec":300,"productivityScore":0.0},)"
            R"({"hour":11,"activeSec":300,"idleSec":0,"productivityScore":0.7}]}])");
  auto reversed = call(get_heatmap_data_command, "get_heatmap_data",
                       R"({"startDate":"2024-05-02","endDate":"2024-05-01"})");
  ASSERT_TRUE(reversed.ok());
  EXPECT_EQ(reversed->dump(), "[]");
  EXPECT_EQ(logs.lines(),
            (std::vector<std::string>{"INFO [dayweaver_lib::database] [Database] get_heatmap: "
                                      "2024-05-01 - 2024-05-01, found 1 days",
                                      "INFO [dayweaver_lib::database] [Database] get_heatmap: "
                                      "2024-05-02 - 2024-05-01, found 0 days"}));
}

}  // namespace
}  // namespace dw::testing
