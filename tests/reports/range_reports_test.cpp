#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "commands/report_commands.h"
#include "core/date_argument.h"
#include "reports/custom_range_report.h"
#include "reports/monthly_report.h"
#include "reports/weekly_report.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

struct Event {
  const char* app;
  const char* start;  // UTC
  const char* end;
  int idle = 0;
};

struct DayRow {
  std::string date;
  int64_t active;
  int64_t idle;
  int64_t focus;
  bool operator==(const DayRow&) const = default;
};

void PrintTo(const DayRow& d, std::ostream* os) {
  *os << d.date << " " << d.active << "/" << d.idle << "/" << d.focus;
}

using Seconds = std::vector<std::pair<std::string, int64_t>>;

struct WeekCase {
  const char* name;
  const char* zone;
  const char* week_start;
  std::vector<Event> events;
  std::vector<DayRow> days;
  Seconds top_apps;
  Seconds categories;
};

void PrintTo(const WeekCase& c, std::ostream* os) { *os << c.name; }

// "code" is development (a focus category) by the preset rules, "slack" communication.
const std::vector<WeekCase> kWeekCases = {
    {"ShanghaiMidnightsAtBothEnds",
     "Asia/Shanghai",
     "2024-04-29",
     {{"code", "2024-04-28T16:10:00+00:00", "2024-04-28T16:20:00+00:00"},     // 04-29 00:10
      {"code", "2024-04-30T15:50:00+00:00", "2024-04-30T16:20:00+00:00"},     // 23:50-00:20
      {"slack", "2024-05-01T01:00:00+00:00", "2024-05-01T02:00:00+00:00"},    // 09:00
      {"code", "2024-05-01T03:00:00+00:00", "2024-05-01T03:30:00+00:00", 1},  // idle
      {"slack", "2024-05-05T16:30:00+00:00", "2024-05-05T16:45:00+00:00"}},   // 05-06 00:30
     {{"2024-04-29", 600, 0, 600}, {"2024-04-30", 1800, 0, 1800}, {"2024-05-01", 3600, 1800, 0}},
     {{"slack", 3600}, {"code", 2400}},
     {{"cat_comm", 3600}, {"cat_dev", 2400}}},
    {"HavanaMissingMidnight",
     "America/Havana",
     "2024-03-10",
     {{"slack", "2024-03-10T04:30:00+00:00", "2024-03-10T05:30:00+00:00"},  // 03-09 23:30 CST
      {"code", "2024-03-10T05:00:00+00:00", "2024-03-10T05:30:00+00:00"},   // 01:00 CDT
      {"code", "2024-03-16T03:50:00+00:00", "2024-03-16T04:20:00+00:00"}},  // 03-15 23:50
     {{"2024-03-10", 1800, 0, 1800}, {"2024-03-15", 1800, 0, 1800}},
     {{"code", 3600}},
     {{"cat_dev", 3600}}},
    {"BerlinFallBack",
     "Europe/Berlin",
     "2024-10-21",
     {{"code", "2024-10-26T21:50:00+00:00", "2024-10-26T22:20:00+00:00"},    // 23:50 CEST
      {"slack", "2024-10-27T22:50:00+00:00", "2024-10-27T23:20:00+00:00"},   // 23:50 CET
      {"slack", "2024-10-27T23:00:00+00:00", "2024-10-27T23:05:00+00:00"}},  // 10-28 00:00
     {{"2024-10-26", 1800, 0, 1800}, {"2024-10-27", 1800, 0, 0}},
     {{"code", 1800}, {"slack", 1800}},
     {{"cat_comm", 1800}, {"cat_dev", 1800}}},
};

class RangeReportZones : public ReportsTest, public ::testing::WithParamInterface<WeekCase> {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    add_app("code", "Code");
    add_app("slack", "Slack");
  }
};

int64_t total_of(const std::vector<DayRow>& days, int64_t DayRow::*field) {
  int64_t sum = 0;
  for (const DayRow& d : days) sum += d.*field;
  return sum;
}

std::vector<DayRow> rows_of(const std::vector<DailyStat>& stats) {
  std::vector<DayRow> rows;
  for (const DailyStat& s : stats) {
    rows.push_back({s.date, s.total_active_sec, s.total_idle_sec, s.focus_sec});
    EXPECT_DOUBLE_EQ(
        s.productivity_score,
        s.total_active_sec > 0 ? static_cast<double>(s.focus_sec) / s.total_active_sec : 0.0);
  }
  return rows;
}

Seconds apps_of(const std::vector<TopApp>& apps, double& percent) {
  Seconds out;
  for (const TopApp& a : apps) {
    out.emplace_back(a.app_id, a.total_seconds);
    percent += a.percentage;
  }
  return out;
}

Seconds categories_of(const std::vector<CategoryStat>& stats, double& percent) {
  Seconds out;
  for (const CategoryStat& s : stats) {
    out.emplace_back(s.category_id, s.total_seconds);
    percent += s.percentage;
  }
  return out;
}

TEST_P(RangeReportZones, WeeklyAndCustomRangeCountEachEventOnItsLocalDay) {
  const WeekCase& c = GetParam();
  ScopedZone zone(c.zone);
  for (const Event& e : c.events) add_event(e.app, e.start, e.end, e.idle);
  const Day start = parse_day(c.week_start).value();
  const int64_t active = total_of(c.days, &DayRow::active);
  const int64_t focus = total_of(c.days, &DayRow::focus);
  const int64_t days = static_cast<int64_t>(c.days.size());

  auto weekly = weekly_report(*db, start);
  ASSERT_TRUE(weekly.ok()) << weekly.error();
  EXPECT_EQ(weekly->week_start, c.week_start);
  EXPECT_EQ(weekly->week_end, format_day(add_days(start, 6)));
  EXPECT_EQ(rows_of(weekly->daily_breakdown), c.days);
  EXPECT_EQ(weekly->total_active_sec, active);
  EXPECT_EQ(weekly->total_focus_sec, focus);
  EXPECT_EQ(weekly->avg_daily_active_sec, active / days);
  EXPECT_EQ(weekly->avg_daily_focus_sec, focus / days);
  EXPECT_DOUBLE_EQ(weekly->productivity_score, static_cast<double>(focus) / active);
  double app_percent = 0, category_percent = 0;
  EXPECT_EQ(apps_of(weekly->top_apps, app_percent), c.top_apps);
  EXPECT_EQ(categories_of(weekly->category_breakdown, category_percent), c.categories);
  EXPECT_NEAR(app_percent, 100.0, 1e-9);
  EXPECT_NEAR(category_percent, 100.0, 1e-9);

  auto custom = custom_range_report(*db, c.week_start, format_day(add_days(start, 6)));
  ASSERT_TRUE(custom.ok()) << custom.error();
  EXPECT_EQ(rows_of(custom->daily_breakdown), c.days);
  EXPECT_EQ(custom->total_active_sec, active);
  EXPECT_EQ(custom->total_focus_sec, focus);
  EXPECT_DOUBLE_EQ(custom->productivity_score, static_cast<double>(focus) / active);
  app_percent = category_percent = 0;
  EXPECT_EQ(apps_of(custom->top_apps, app_percent), c.top_apps);
  EXPECT_EQ(categories_of(custom->category_breakdown, category_percent), c.categories);
}

INSTANTIATE_TEST_SUITE_P(Zones, RangeReportZones, ::testing::ValuesIn(kWeekCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, WeeklyReportCountsTheWeeksGoalsUnlocksAndCheckIns) {
  ScopedZone zone("Asia/Shanghai");
  exec(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, created_at, updated_at) "
      "VALUES ('g', 'daily_focus', 'g', 60, '2024-01-01T00:00:00+00:00', "
      "'2024-01-01T00:00:00+00:00')");
  for (const char* date : {"2024-04-28", "2024-04-29", "2024-05-05", "2024-05-06"}) {
    exec(
        "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, completed) "
        "VALUES (?1, 'g', ?1, 60, 60, 1)",
        date);
    exec(
        "INSERT INTO check_ins (date, active_sec, focus_sec, efficiency, is_valid, created_at) "
        "VALUES (?1, 0, 0, 0, 1, '2024-01-01T00:00:00+00:00')",
        date);
  }
  exec("UPDATE check_ins SET is_valid = 0 WHERE date = '2024-05-05'");
  // Unlocked at local 04-29 00:30 (UTC 04-28), at local 05-06 00:30 (UTC 05-05, outside), and a
  // row still in progress inside the week.
  exec(
      "INSERT INTO user_achievements (achievement_id, unlocked_at, progress, notified) VALUES "
      "('a1', '2024-04-28T16:30:00+00:00', 100, 0), ('a2', '2024-05-05T16:30:00+00:00', 100, 0), "
      "('a3', '2024-05-01T04:00:00+00:00', 40, 0)");

  auto weekly = weekly_report(*db, parse_day("2024-04-29").value());
  ASSERT_TRUE(weekly.ok()) << weekly.error();
  EXPECT_EQ(weekly->goals_completed, 2);
  EXPECT_EQ(weekly->streak_days, 1);
  EXPECT_EQ(weekly->achievements_unlocked, 1);
  EXPECT_TRUE(weekly->daily_breakdown.empty());
  EXPECT_EQ(weekly->avg_daily_active_sec, 0);
  EXPECT_EQ(weekly->productivity_score, 0.0);
}

TEST_F(ReportsTest, WeeklyJsonKeepsTheKeyOrderAndWritesNegativeSumsAsZero) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  add_event("code", "2024-03-04T10:00:00+00:00", "2024-03-04T09:00:00+00:00");  // ends first
  auto reply = call(get_weekly_report_command, "get_weekly_report", R"({"weekStart":"2024-3-4"})");
  ASSERT_TRUE(reply.ok()) << reply.error();
  EXPECT_EQ(reply->dump(),
            R"({"weekStart":"2024-03-04","weekEnd":"2024-03-10","totalActiveSec":0,)"
            R"("totalFocusSec":0,"avgDailyActiveSec":0,"avgDailyFocusSec":0,)"
            R"("productivityScore":0.0,"dailyBreakdown":[{"date":"2024-03-04",)"
            R"("totalActiveSec":0,"totalIdleSec":0,"focusSec":0,"productivityScore":0.0}],)"
            R"("topApps":[{"appId":"code","processName":"Code","displayName":"Code",)"
            R"("iconPath":null,"totalSeconds":0,"percentage":0.0}],"categoryBreakdown":[)"
            R"({"categoryId":"cat_dev","name":"开发","color":"#22C55E","totalSeconds":0,)"
            R"("percentage":0.0}],"goalsCompleted":0,"achievementsUnlocked":0,"streakDays":0})");
}

TEST_F(ReportsTest, MonthlyReportGroupsDaysIntoMondayWeeksAndAveragesOverTheMonth) {
  ScopedZone zone("Asia/Shanghai");
  add_app("code", "Code");
  add_app("slack", "Slack");
  // January 2023 begins on a Sunday: the 1st is week 0, the 2nd week 1.
  add_event("code", "2022-12-31T16:30:00+00:00", "2022-12-31T17:30:00+00:00");   // 01-01 00:30
  add_event("slack", "2023-01-01T16:00:00+00:00", "2023-01-01T16:30:00+00:00");  // 01-02 00:00
  add_event("code", "2023-01-31T15:50:00+00:00", "2023-01-31T16:20:00+00:00");   // 23:50-00:20
  add_event("code", "2023-01-31T16:30:00+00:00", "2023-01-31T17:00:00+00:00");   // 02-01
  add_event("slack", "2022-12-31T15:00:00+00:00", "2022-12-31T15:30:00+00:00");  // 12-31
  exec(
      "INSERT INTO streaks (streak_id, start_date, length, is_current, rewards_claimed) VALUES "
      "('s1', '2020-01-01', 12, 0, '[]'), ('s2', '2022-01-01', 5, 1, '[]')");

  const auto days = month_days(2023, 1).value();
  auto monthly = monthly_report(*db, 2023, 1, days);
  ASSERT_TRUE(monthly.ok()) << monthly.error();
  EXPECT_EQ(monthly->total_active_sec, 3600 + 1800 + 1800);
  EXPECT_EQ(monthly->total_focus_sec, 5400);
  EXPECT_EQ(monthly->avg_daily_active_sec, 7200 / 31);
  EXPECT_EQ(monthly->avg_daily_focus_sec, 5400 / 31);
  EXPECT_DOUBLE_EQ(monthly->productivity_score, 0.75);
  ASSERT_EQ(monthly->weekly_breakdown.size(), 3u);
  const std::vector<std::tuple<uint32_t, int64_t, int64_t>> weeks = {
      {0, 3600, 3600}, {1, 1800, 0}, {5, 1800, 1800}};
  for (size_t i = 0; i < weeks.size(); ++i) {
    const WeekStat& w = monthly->weekly_breakdown[i];
    EXPECT_EQ(std::tuple(w.week_number, w.total_active_sec, w.total_focus_sec), weeks[i]);
    EXPECT_DOUBLE_EQ(w.productivity_score,
                     static_cast<double>(w.total_focus_sec) / w.total_active_sec);
  }
  EXPECT_EQ(monthly->longest_streak, 12);
  EXPECT_EQ(to_json(*monthly).find("bestDay")->is_null(), true);
}

TEST(MonthDays, CalendarMonthsOfTheYearsADateCanHold) {
  EXPECT_EQ(format_day(month_days(2024, 2)->last), "2024-02-29");
  EXPECT_EQ(format_day(month_days(2023, 2)->last), "2023-02-28");
  EXPECT_EQ(format_day(month_days(2024, 12)->first), "2024-12-01");
  EXPECT_EQ(format_day(month_days(2024, 12)->last), "2024-12-31");
  EXPECT_EQ(format_day(month_days(9999, 12)->last), "9999-12-31");
  for (auto [year, month] : {std::pair{2024, 0u}, {2024, 13u}, {-1, 1u}, {10000, 1u}}) {
    EXPECT_FALSE(month_days(year, month).has_value()) << year << "-" << month;
  }
  EXPECT_EQ(monday_week_of_year(parse_day("2023-01-01").value()), 0u);
  EXPECT_EQ(monday_week_of_year(parse_day("2023-01-02").value()), 1u);
  EXPECT_EQ(monday_week_of_year(parse_day("2024-12-31").value()), 53u);
}

TEST_F(ReportsTest, CustomRangeReportCapsTheScoreAndAnswersEmptyForUnreadableRanges) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  add_event("code", "2024-03-15T10:00:00+00:00", "2024-03-15T11:00:00+00:00");
  for (auto [start, end] : {std::pair{"2024-3-1", "2024-3-31"}, {"2024-03-15", "2024-03-15"}}) {
    auto report = custom_range_report(*db, start, end);
    ASSERT_TRUE(report.ok()) << report.error();
    EXPECT_EQ(report->total_active_sec, 3600) << start;
    EXPECT_EQ(report->productivity_score, 1.0) << start;
    EXPECT_EQ(report->daily_breakdown.size(), 1u) << start;
  }
  for (auto [start, end] :
       {std::pair{"2024-03-31", "2024-03-01"}, {"March", "2024-03-31"}, {"2024-03-01", ""}}) {
    auto reply = call(get_custom_range_report_command, "get_custom_range_report",
                      std::string(R"({"startDate":")") + start + R"(","endDate":")" + end + "\"}");
    ASSERT_TRUE(reply.ok()) << reply.error();
    EXPECT_EQ(reply->dump(), std::string(R"({"startDate":")") + start + R"(","endDate":")" + end +
                                 R"(","totalActiveSec":0,"totalFocusSec":0,)"
                                 R"("productivityScore":0.0,"topApps":[],"categoryBreakdown":[],)"
                                 R"("dailyBreakdown":[]})");
  }
}

}  // namespace
}  // namespace dw::testing
