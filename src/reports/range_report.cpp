#include "reports/range_report.h"

#include <limits>
#include <utility>

#include "core/saturating.h"
#include "reports/day_usage.h"
#include "reports/top_apps.h"
#include "storage/category_breakdown.h"
#include "storage/statement.h"

namespace dw {

namespace {

int32_t count_or_zero(Result<int64_t> count) {
  if (!count.ok() || *count < 0) return 0;
  return *count > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(*count);
}

}  // namespace

double focus_ratio(int64_t focus_sec, int64_t active_sec) {
  if (active_sec <= 0) return 0.0;
  return static_cast<double>(focus_sec) / static_cast<double>(active_sec);
}

Result<RangeFigures> range_figures(Database::Conn& conn, const Day& first, const Day& last) {
  DW_TRY(const std::vector<DayUsage> days, app_usage_by_day(conn, first, last));
  DW_TRY(const CategoryBook book, CategoryBook::load(conn));
  RangeFigures figures;
  for (const DayUsage& day : days) {
    const UsageTotals totals = total_usage(day.apps);
    DailyStat stat;
    stat.date = format_day(day.day);
    stat.total_active_sec = totals.active_sec;
    stat.total_idle_sec = totals.idle_sec;
    stat.focus_sec = focus_seconds_of(book.breakdown(day.apps, totals.active_sec));
    stat.productivity_score = focus_ratio(stat.focus_sec, stat.total_active_sec);
    figures.days.push_back(std::move(stat));
    figures.day_dates.push_back(day.day);
  }
  const std::vector<AppUsage> usage = merged_usage(days);
  figures.active_sec = total_usage(usage).active_sec;
  figures.top_apps = rank_top_apps(usage, 10);
  figures.categories = book.breakdown(usage, figures.active_sec);
  figures.focus_sec = focus_seconds_of(figures.categories);
  return figures;
}

int32_t goals_completed(Database::Conn& conn, const Day& first, const Day& last) {
  return count_or_zero(query_one(conn,
                                 "SELECT COUNT(*) FROM goal_progress "
                                 "WHERE date BETWEEN ?1 AND ?2 AND completed = 1",
                                 read_i64, format_day(first), format_day(last)));
}

int32_t achievements_unlocked(Database::Conn& conn, const Day& first, const Day& last) {
  // Whole seconds suffice: the bounds of local days are whole seconds.
  return count_or_zero(query_one(conn,
                                 "SELECT COUNT(*) FROM user_achievements WHERE progress >= 100 "
                                 "AND unixepoch(unlocked_at) >= ?1 AND unixepoch(unlocked_at) < ?2",
                                 read_i64, local_day_start(first).seconds,
                                 local_day_start(add_days(last, 1)).seconds));
}

int32_t valid_check_ins(Database::Conn& conn, const Day& first, const Day& last) {
  return count_or_zero(query_one(conn,
                                 "SELECT COUNT(*) FROM check_ins "
                                 "WHERE date BETWEEN ?1 AND ?2 AND is_valid = 1",
                                 read_i64, format_day(first), format_day(last)));
}

}  // namespace dw
