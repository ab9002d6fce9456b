#include "gamification/achievement_metrics.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <vector>

#include "core/saturating.h"
#include "storage/event_window.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr std::array<std::string_view, 26> kMetrics = {
    "first_track",      "first_goal",     "focus_sec",         "usage_days",      "active_sec",
    "total_active_sec", "efficiency",     "app_vscode",        "cat_dev",         "cat_design",
    "cat_comm",         "cat_browse",     "app_count",         "cat_count",       "night_focus",
    "weekend_focus",    "unlocked_count", "custom_categories", "new_year_active", "comeback",
    "focus_session",    "active_streak",  "goal_streak",       "perfect_week",    "early_start",
    "efficiency_streak"};

// Focus events this close (or overlapping) form one session.
constexpr int64_t kSessionGapLimitSec = 121;
// How far "comeback" looks back for the last active day.
constexpr int64_t kComebackLookBackDays = 400;
constexpr int64_t kComebackAwayDays = 3;
constexpr double kEfficientShare = 0.7;

int64_t days_between(const Day& earlier, const Day& later) {
  return (std::chrono::sys_days(later) - std::chrono::sys_days(earlier)).count();
}

}  // namespace

bool AchievementMetrics::is_known(const std::string& metric) {
  return std::find(kMetrics.begin(), kMetrics.end(), metric) != kMetrics.end();
}

std::optional<int64_t> AchievementMetrics::value(const std::string& metric,
                                                 AchievementConditionType type) {
  // Counts the unlocks made so far, this pass's included.
  if (metric == "unlocked_count") return compute(metric, type);
  auto key = std::pair{metric, type};
  if (auto it = memo_.find(key); it != memo_.end()) return it->second;
  auto v = compute(metric, type);
  memo_.emplace(std::move(key), v);
  return v;
}

const DayMeasures* AchievementMetrics::today_measures() {
  if (!today_measures_) today_measures_.emplace(day_measures(conn_, today_));
  return today_measures_->ok() ? &today_measures_->value() : nullptr;
}

const AllTimeMeasures* AchievementMetrics::all_time() {
  if (!all_time_) all_time_.emplace(measure_all_time(conn_));
  return all_time_->ok() ? &all_time_->value() : nullptr;
}

int64_t AchievementMetrics::cap(const std::string& metric) const {
  auto it = caps_.find(metric);
  // Without a locked target the count only needs to reach 1 to be seen.
  return it != caps_.end() ? std::max<int64_t>(it->second, 1) : 1;
}

int64_t AchievementMetrics::single(std::string_view sql) {
  return query_one(conn_, sql, read_i64).value_or(0);
}

std::optional<int64_t> AchievementMetrics::compute(const std::string& metric,
                                                   AchievementConditionType type) {
  const DayMeasures* day = nullptr;
  auto today = [&]() {
    if (!day) day = today_measures();
    return day;
  };
  if (metric == "first_track") {
    const AllTimeMeasures* all = all_time();
    return all && all->any_activity ? 1 : 0;
  }
  if (metric == "first_goal") return single("SELECT EXISTS (SELECT 1 FROM goals)");
  if (metric == "focus_sec") {
    if (type == AchievementConditionType::Cumulative) {
      const AllTimeMeasures* all = all_time();
      return all ? all->focus_sec : 0;
    }
    if (type == AchievementConditionType::SingleDay) return today() ? today()->focus_sec : 0;
    return 0;
  }
  if (metric == "usage_days") {
    const AllTimeMeasures* all = all_time();
    return all ? static_cast<int64_t>(all->active_days.size()) : 0;
  }
  if (metric == "active_sec") return today() ? today()->active_sec : 0;
  if (metric == "total_active_sec") {
    const AllTimeMeasures* all = all_time();
    return all ? all->active_sec : 0;
  }
  if (metric == "efficiency") {
    return today() ? saturating_to_i64(today()->efficiency) : 0;
  }
  if (metric == "app_vscode") return today() ? app_seconds_of(*today(), "code") : 0;
  if (metric == "cat_dev" || metric == "cat_design" || metric == "cat_comm" ||
      metric == "cat_browse") {
    return today() ? category_seconds_of(*today(), metric) : 0;
  }
  if (metric == "app_count") return today() ? today()->app_count : 0;
  if (metric == "cat_count") {
    return today() ? static_cast<int64_t>(today()->categories.size()) : 0;
  }
  if (metric == "night_focus") {
    const AllTimeMeasures* all = all_time();
    return all ? all->night_focus_sec : 0;
  }
  if (metric == "weekend_focus") {
    const std::chrono::weekday wd{std::chrono::sys_days(today_)};
    const bool weekend = wd == std::chrono::Saturday || wd == std::chrono::Sunday;
    return weekend && today() ? today()->focus_sec : 0;
  }
  if (metric == "unlocked_count") {
    // Unlocked rows of a definition that exists: a stray row is no achievement.
    return single(
        "SELECT COUNT(*) FROM user_achievements ua JOIN achievements a "
        "ON a.achievement_id = ua.achievement_id WHERE ua.progress >= 100");
  }
  if (metric == "custom_categories") {
    return single("SELECT COUNT(DISTINCT category_id) FROM user_app_categories");
  }
  if (metric == "new_year_active") {
    const AllTimeMeasures* all = all_time();
    if (!all) return 0;
    return std::any_of(all->active_days.begin(), all->active_days.end(),
                       [](const std::string& d) { return d.ends_with("-01-01"); })
               ? 1
               : 0;
  }
  if (metric == "comeback") return comeback();
  if (metric == "focus_session") return longest_focus_session();
  if (metric == "active_streak") return active_streak();
  if (metric == "goal_streak" || metric == "perfect_week") return goal_streak(metric);
  if (metric == "early_start") return early_start_streak();
  if (metric == "efficiency_streak") return efficiency_streak();
  return 0;
}

int64_t AchievementMetrics::active_streak() {
  const AllTimeMeasures* all = all_time();
  if (!all) return 0;
  const int64_t limit = cap("active_streak");
  int64_t count = 0;
  for (Day d = today_; count < limit; d = add_days(d, -1)) {
    if (!std::binary_search(all->active_days.begin(), all->active_days.end(), format_day(d))) {
      break;
    }
    ++count;
  }
  return count;
}

int64_t AchievementMetrics::comeback() {
  const AllTimeMeasures* all = all_time();
  if (!all) return 0;
  const std::vector<std::string>& days = all->active_days;
  const std::string today_text = format_day(today_);
  auto it = std::lower_bound(days.begin(), days.end(), today_text);
  if (it == days.end() || *it != today_text) return 0;
  // A first active day is no return.
  if (it == days.begin()) return 0;
  auto last = parse_day(*std::prev(it));
  if (!last) return 0;
  const int64_t away = std::min(days_between(*last, today_) - 1, kComebackLookBackDays);
  return away >= kComebackAwayDays ? 1 : 0;
}

int64_t AchievementMetrics::goal_streak(const std::string& metric) {
  auto enabled = query_one(conn_, "SELECT COUNT(*) FROM goals WHERE enabled = 1", read_i64);
  if (!enabled.ok() || *enabled <= 0) return 0;
  const int64_t limit = std::min(cap(metric), int64_t{100000});
  const Day first = add_days(today_, -static_cast<int>(limit - 1));
  // Per date, how many goals enabled now were completed: a disabled goal fills in for nothing.
  auto rows = query_skip(
      conn_,
      "SELECT gp.date, COUNT(DISTINCT gp.goal_id) FROM goal_progress gp "
      "JOIN goals g ON g.goal_id = gp.goal_id WHERE g.enabled = 1 AND gp.completed = 1 "
      "AND gp.date >= ?1 AND gp.date <= ?2 GROUP BY gp.date",
      [](const Row& row) -> Result<std::pair<std::string, int64_t>> {
        std::pair<std::string, int64_t> out;
        DW_TRY(out.first, row.text(0));
        DW_TRY(out.second, row.i64(1));
        return out;
      },
      format_day(first), format_day(today_));
  if (!rows.ok()) return 0;
  const std::map<std::string, int64_t> completed(rows->begin(), rows->end());
  int64_t count = 0;
  for (Day d = today_; count < limit; d = add_days(d, -1)) {
    auto it = completed.find(format_day(d));
    if (it == completed.end() || it->second < *enabled) break;
    ++count;
  }
  return count;
}

std::optional<int64_t> AchievementMetrics::early_start_streak() {
  auto st = Statement::prepare(conn_,
                               "SELECT time(datetime(ts_start, 'localtime')) FROM activity_events "
                               "WHERE ts_start >= ?1 AND ts_start < ?2 AND idle = 0 "
                               "ORDER BY ts_start LIMIT 1");
  if (!st.ok()) return 0;
  const int64_t limit = cap("early_start");
  int64_t count = 0;
  for (Day d = today_; count < limit; d = add_days(d, -1)) {
    const EventWindow window = day_window(d);
    sqlite3_reset(st->raw());
    if (!st->bind(window.start, window.end).ok()) break;
    auto has = st->step();
    if (!has.ok()) return std::nullopt;  // not a shorter streak
    if (!*has) break;
    auto first = st->row().text(0);
    if (!first.ok() || !(*first < "08:00:00")) break;
    ++count;
  }
  return count;
}

std::optional<int64_t> AchievementMetrics::efficiency_streak() {
  const int64_t limit = cap("efficiency_streak");
  int64_t count = 0;
  for (Day d = today_; count < limit; d = add_days(d, -1)) {
    auto m = day_measures(conn_, d);
    if (!m.ok()) return std::nullopt;
    if (m->active_sec <= 0) break;
    if (static_cast<double>(m->focus_sec) / static_cast<double>(m->active_sec) < kEfficientShare) {
      break;
    }
    ++count;
  }
  return count;
}

std::optional<int64_t> AchievementMetrics::longest_focus_session() {
  auto focus = focus_app_ids(conn_);
  if (!focus.ok()) return std::nullopt;
  const EventWindow window = day_window(today_);
  auto st = Statement::prepare(conn_,
                               "SELECT app_id, unixepoch(ts_start), unixepoch(ts_end) "
                               "FROM activity_events WHERE ts_start >= ?1 AND ts_start < ?2 "
                               "AND idle = 0");
  if (!st.ok() || !st->bind(window.start, window.end).ok()) return std::nullopt;
  std::vector<std::pair<int64_t, int64_t>> spans;
  for (;;) {
    auto more = st->step();
    if (!more.ok()) return std::nullopt;  // not a shorter day's sessions
    if (!*more) break;
    const Row row = st->row();
    auto app = row.text(0);
    auto start = row.i64(1);
    auto end = row.i64(2);
    if (!app.ok() || !start.ok() || !end.ok() || !focus->contains(*app)) continue;
    spans.emplace_back(*start, *end);
  }
  if (spans.empty()) return 0;
  std::sort(spans.begin(), spans.end());
  int64_t best = 0;
  auto [start, end] = spans.front();
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].first - end < kSessionGapLimitSec) {
      end = std::max(end, spans[i].second);
    } else {
      best = std::max(best, end - start);
      start = spans[i].first;
      end = spans[i].second;
    }
  }
  return std::max(best, end - start);
}

}  // namespace dw
