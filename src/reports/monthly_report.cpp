#include "reports/monthly_report.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "core/saturating.h"
#include "reports/range_report.h"
#include "storage/record_json.h"
#include "storage/statement.h"

namespace dw {

Json to_json(const MonthlyReport& r) {
  Json out = Json::object({{"year", r.year},
                           {"month", r.month},
                           {"totalActiveSec", unsigned_seconds(r.total_active_sec)},
                           {"totalFocusSec", unsigned_seconds(r.total_focus_sec)},
                           {"avgDailyActiveSec", unsigned_seconds(r.avg_daily_active_sec)},
                           {"avgDailyFocusSec", unsigned_seconds(r.avg_daily_focus_sec)},
                           {"productivityScore", r.productivity_score}});
  out.add("weeklyBreakdown", json_array_of(r.weekly_breakdown));
  write_top_apps_field(out, r.top_apps);
  write_category_breakdown_field(out, r.category_breakdown);
  out.add("goalsCompleted", r.goals_completed);
  out.add("achievementsUnlocked", r.achievements_unlocked);
  out.add("bestDay", Json());
  out.add("totalCheckIns", r.total_check_ins);
  out.add("longestStreak", r.longest_streak);
  return out;
}

std::optional<MonthDays> month_days(int32_t year, uint32_t month) {
  if (year < 0 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  const std::chrono::year y(year);
  const std::chrono::month m(month);
  const Day first = y / m / std::chrono::day(1);
  const Day last{y / m / std::chrono::last};
  return MonthDays{first, last};
}

uint32_t monday_week_of_year(const Day& day) {
  using std::chrono::sys_days;
  const auto yday = (sys_days(day) - sys_days(day.year() / std::chrono::January / 1)).count();
  const auto from_monday = (std::chrono::weekday(sys_days(day)).c_encoding() + 6) % 7;
  return static_cast<uint32_t>((yday + 7 - from_monday) / 7);
}

Result<MonthlyReport> monthly_report(Database& db, int32_t year, uint32_t month,
                                     const MonthDays& days) {
  MonthlyReport report;
  report.year = year;
  report.month = month;
  RangeFigures figures;
  {
    auto conn = db.lock();
    DW_TRY(figures, range_figures(conn, days.first, days.last));
    report.goals_completed = goals_completed(conn, days.first, days.last);
    report.achievements_unlocked = achievements_unlocked(conn, days.first, days.last);
    report.total_check_ins = valid_check_ins(conn, days.first, days.last);
    auto longest = query_one(conn, "SELECT COALESCE(MAX(length), 0) FROM streaks", read_i64);
    report.longest_streak = longest.ok() ? static_cast<int32_t>(std::clamp<int64_t>(
                                               *longest, std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::max()))
                                         : 0;
  }

  std::map<uint32_t, WeekStat> weeks;
  for (size_t i = 0; i < figures.days.size(); ++i) {
    const DailyStat& stat = figures.days[i];
    WeekStat& week = weeks[monday_week_of_year(figures.day_dates[i])];
    week.total_active_sec = saturating_add(week.total_active_sec, stat.total_active_sec);
    week.total_focus_sec = saturating_add(week.total_focus_sec, stat.focus_sec);
  }
  for (auto& [number, week] : weeks) {
    week.week_number = number;
    week.productivity_score = focus_ratio(week.total_focus_sec, week.total_active_sec);
    report.weekly_breakdown.push_back(week);
  }
  const int64_t calendar_days =
      (std::chrono::sys_days(days.last) - std::chrono::sys_days(days.first)).count() + 1;
  report.total_active_sec = figures.active_sec;
  report.total_focus_sec = figures.focus_sec;
  report.avg_daily_active_sec = figures.active_sec / calendar_days;
  report.avg_daily_focus_sec = figures.focus_sec / calendar_days;
  report.productivity_score = focus_ratio(figures.focus_sec, figures.active_sec);
  report.top_apps = std::move(figures.top_apps);
  report.category_breakdown = std::move(figures.categories);
  return report;
}

}  // namespace dw
