#include "reports/weekly_report.h"

#include <algorithm>
#include <utility>

#include "reports/range_report.h"
#include "storage/record_json.h"

namespace dw {

Json to_json(const WeeklyReport& r) {
  Json out = Json::object({{"weekStart", r.week_start},
                           {"weekEnd", r.week_end},
                           {"totalActiveSec", unsigned_seconds(r.total_active_sec)},
                           {"totalFocusSec", unsigned_seconds(r.total_focus_sec)},
                           {"avgDailyActiveSec", unsigned_seconds(r.avg_daily_active_sec)},
                           {"avgDailyFocusSec", unsigned_seconds(r.avg_daily_focus_sec)},
                           {"productivityScore", r.productivity_score}});
  write_daily_breakdown_field(out, r.daily_breakdown);
  write_top_apps_field(out, r.top_apps);
  write_category_breakdown_field(out, r.category_breakdown);
  out.add("goalsCompleted", r.goals_completed);
  out.add("achievementsUnlocked", r.achievements_unlocked);
  out.add("streakDays", r.streak_days);
  return out;
}

Result<WeeklyReport> weekly_report(Database& db, const Day& week_start) {
  const Day week_end = add_days(week_start, 6);
  WeeklyReport report;
  report.week_start = format_day(week_start);
  report.week_end = format_day(week_end);
  auto conn = db.lock();
  DW_TRY(RangeFigures figures, range_figures(conn, week_start, week_end));
  report.goals_completed = goals_completed(conn, week_start, week_end);
  report.achievements_unlocked = achievements_unlocked(conn, week_start, week_end);
  report.streak_days = valid_check_ins(conn, week_start, week_end);
  const int64_t days = std::max<int64_t>(1, static_cast<int64_t>(figures.days.size()));
  report.total_active_sec = figures.active_sec;
  report.total_focus_sec = figures.focus_sec;
  report.avg_daily_active_sec = figures.active_sec / days;
  report.avg_daily_focus_sec = figures.focus_sec / days;
  report.productivity_score = focus_ratio(figures.focus_sec, figures.active_sec);
  report.daily_breakdown = std::move(figures.days);
  report.top_apps = std::move(figures.top_apps);
  report.category_breakdown = std::move(figures.categories);
  return report;
}

}  // namespace dw
