#include "gamification/day_metrics.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "core/saturating.h"
#include "storage/activity_totals.h"
#include "storage/category_breakdown.h"
#include "storage/category_choice.h"
#include "storage/event_totals.h"
#include "storage/event_window.h"
#include "storage/sql_like.h"
#include "storage/statement.h"

namespace dw {

namespace {

struct AppNames {
  std::string process_name;
  std::string display_name;
};

Result<std::unordered_map<std::string, AppNames>> load_app_names(Database::Conn& conn) {
  DW_TRY(auto rows, query_skip(conn, "SELECT app_id, process_name, display_name FROM apps",
                               [](const Row& row) -> Result<std::pair<std::string, AppNames>> {
                                 std::pair<std::string, AppNames> out;
                                 DW_TRY(out.first, row.text(0));
                                 DW_TRY(out.second.process_name, row.text(1));
                                 DW_TRY(out.second.display_name, row.text(2));
                                 return out;
                               }));
  return std::unordered_map<std::string, AppNames>(std::make_move_iterator(rows.begin()),
                                                   std::make_move_iterator(rows.end()));
}

// Per-application seconds in the form the category breakdown reads.
std::vector<AppUsage> usage_of(const std::unordered_map<std::string, ActiveAppTotal>& totals,
                               const std::unordered_map<std::string, AppNames>& names,
                               int64_t ActiveAppTotal::*seconds) {
  std::vector<AppUsage> usage;
  for (const auto& [app_id, total] : totals) {
    auto it = names.find(app_id);
    if (it == names.end() || total.*seconds == 0) continue;
    AppUsage u;
    u.app_id = app_id;
    u.known = true;
    u.process_name = it->second.process_name;
    u.display_name = it->second.display_name;
    u.active_events = 1;
    u.timed_active_events = 1;
    u.active_sec = total.*seconds;
    usage.push_back(std::move(u));
  }
  return usage;
}

template <class T, class Measure>
T measured_or_zero(Database& db, std::string_view date, Measure measure) {
  auto day = parse_day(date);
  if (!day) return T{};
  auto conn = db.lock();
  auto figures = day_measures(conn, *day);
  if (!figures.ok()) return T{};
  return measure(*figures);
}

}  // namespace

Result<DayMeasures> day_measures(Database::Conn& conn, const Day& day) {
  DayMeasures m;
  DW_TRY(m.usage, app_usage_in_window(conn, day_window(day)));
  m.active_sec = total_usage(m.usage).active_sec;
  DW_TRY(m.categories, category_breakdown(conn, m.usage, m.active_sec));
  m.focus_sec = focus_seconds_of(m.categories);
  m.efficiency = percent_of(m.focus_sec, m.active_sec);
  m.app_count = std::count_if(m.usage.begin(), m.usage.end(),
                              [](const AppUsage& u) { return u.active_events > 0; });
  return m;
}

int64_t app_seconds_of(const DayMeasures& day, std::string_view pattern) {
  const std::string like = "%" + std::string(pattern) + "%";
  int64_t sum = 0;
  for (const AppUsage& u : day.usage) {
    if (u.known && sql_like(like, u.process_name)) sum = saturating_add(sum, u.active_sec);
  }
  return sum;
}

int64_t category_seconds_of(const DayMeasures& day, std::string_view category_id) {
  for (const CategoryStat& stat : day.categories) {
    if (stat.category_id == category_id) return stat.total_seconds;
  }
  return 0;
}

Result<AllTimeMeasures> measure_all_time(Database::Conn& conn) {
  DW_TRY(ActivityTotals totals, activity_totals(conn));
  DW_TRY(auto names, load_app_names(conn));
  AllTimeMeasures m;
  for (const auto& [app_id, total] : totals.apps) {
    m.active_sec = saturating_add(m.active_sec, total.active_sec);
  }
  m.any_activity = !totals.apps.empty();
  DW_TRY(auto focus,
         category_breakdown(conn, usage_of(totals.apps, names, &ActiveAppTotal::active_sec), 0));
  m.focus_sec = focus_seconds_of(focus);
  DW_TRY(auto night,
         category_breakdown(conn, usage_of(totals.apps, names, &ActiveAppTotal::night_sec), 0));
  m.night_focus_sec = focus_seconds_of(night);
  m.active_days = std::move(totals.active_days);
  return m;
}

Result<std::unordered_set<std::string>> focus_app_ids(Database::Conn& conn) {
  DW_TRY(CategoryChooser chooser, CategoryChooser::load(conn));
  DW_TRY(auto known, query_skip(conn, "SELECT category_id FROM categories", read_text));
  const std::unordered_set<std::string> categories(known.begin(), known.end());
  DW_TRY(auto names, load_app_names(conn));
  std::unordered_set<std::string> focus;
  for (const auto& [app_id, app] : names) {
    auto chosen = chooser.category_of(app_id, app.process_name, app.display_name);
    // As in the breakdown: a category without a row counts as the fallback, never as focus.
    if (chosen && categories.contains(*chosen) && is_focus_category(*chosen)) focus.insert(app_id);
  }
  return focus;
}

int64_t query_usage_days(Database& db) {
  auto conn = lock_with_event_totals(db);
  auto totals = activity_totals(conn);
  return totals.ok() ? static_cast<int64_t>(totals->active_days.size()) : 0;
}

int64_t query_day_active_seconds(Database& db, std::string_view date) {
  return measured_or_zero<int64_t>(db, date, [](const DayMeasures& m) { return m.active_sec; });
}

double query_day_efficiency(Database& db, std::string_view date) {
  return measured_or_zero<double>(db, date, [](const DayMeasures& m) { return m.efficiency; });
}

int64_t query_day_app_seconds(Database& db, std::string_view date, std::string_view pattern) {
  return measured_or_zero<int64_t>(
      db, date, [&](const DayMeasures& m) { return app_seconds_of(m, pattern); });
}

int64_t query_day_category_seconds(Database& db, std::string_view date,
                                   std::string_view category_id) {
  return measured_or_zero<int64_t>(
      db, date, [&](const DayMeasures& m) { return category_seconds_of(m, category_id); });
}

int64_t query_day_app_count(Database& db, std::string_view date) {
  return measured_or_zero<int64_t>(db, date, [](const DayMeasures& m) { return m.app_count; });
}

int64_t query_day_category_count(Database& db, std::string_view date) {
  return measured_or_zero<int64_t>(
      db, date, [](const DayMeasures& m) { return static_cast<int64_t>(m.categories.size()); });
}

int64_t query_total_focus_seconds(Database& db) {
  auto conn = lock_with_event_totals(db);
  auto measures = measure_all_time(conn);
  return measures.ok() ? measures->focus_sec : 0;
}

int64_t query_day_focus_seconds(Database& db, std::string_view date) {
  return measured_or_zero<int64_t>(db, date, [](const DayMeasures& m) { return m.focus_sec; });
}

}  // namespace dw
