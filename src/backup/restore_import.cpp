#include "backup/restore_import.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/event_totals.h"
#include "storage/statement.h"

namespace dw {

namespace {

enum class Counting { kEveryMember, kInsertedOnly };

// Runs a list's one statement for each member; prepared once per list, since preparing it per
// member would cost more than the writes of a long list.
class ListWriter {
 public:
  explicit ListWriter(Database::Conn& conn) : conn_(conn) {}

  template <class... Args>
  Result<int64_t> execute(std::string_view sql, const Args&... args) {
    if (statement_) {
      DW_CHECK(statement_->reset());
    } else {
      DW_TRY(Statement prepared, Statement::prepare(conn_, sql));
      statement_.emplace(std::move(prepared));
    }
    DW_CHECK(statement_->bind(args...));
    return statement_->run();
  }

 private:
  Database::Conn& conn_;
  std::optional<Statement> statement_;
};

// One list, one transaction under the connection lock; a failure rolls the list back whole.
template <class T, class Write>
Result<uint64_t> import_list(Database::Conn& conn, const std::optional<std::vector<T>>& members,
                             Counting counting, Write write) {
  if (!members) return uint64_t{0};
  DW_TRY(Transaction tx, Transaction::begin(conn));
  uint64_t count = 0;
  {
    ListWriter list(conn);
    for (const T& member : *members) {
      DW_TRY(int64_t changed, write(list, member));
      if (counting == Counting::kEveryMember || changed > 0) ++count;
    }
  }
  DW_CHECK(tx.commit());
  return count;
}

template <class T, class Write>
Result<uint64_t> import_list(Database& db, const std::optional<std::vector<T>>& members,
                             Counting counting, Write write) {
  auto conn = db.lock();
  return import_list(conn, members, counting, write);
}

Result<int64_t> write_event(ListWriter& list, const RestoreEvent& e);

// While a long list of events is written, the pages of the indexes it reaches into stay in the
// page cache instead of being read again and again from the file; the connection's own size, and
// the memory, come back afterwards.
class RoomForAMassWrite {
 public:
  explicit RoomForAMassWrite(Database::Conn& conn) : conn_(conn) {
    auto size = query_one(conn, "PRAGMA cache_size", read_i64);
    if (!size.ok() || !execute_batch(conn, "PRAGMA cache_size=-65536").ok()) return;  // KiB
    previous_ = *size;
  }
  ~RoomForAMassWrite() {
    if (!previous_) return;
    const std::string restore = "PRAGMA cache_size=" + std::to_string(*previous_);
    (void)execute_batch(conn_, restore.c_str());
    (void)execute_batch(conn_, "PRAGMA shrink_memory");
  }
  RoomForAMassWrite(const RoomForAMassWrite&) = delete;
  RoomForAMassWrite& operator=(const RoomForAMassWrite&) = delete;

 private:
  Database::Conn& conn_;
  std::optional<int64_t> previous_;
};

// A long list of events is written without the all-time totals, whose triggers would cost more
// than building them again beside the connection afterwards, and with room in the page cache.
Result<uint64_t> import_events(Database& db,
                               const std::optional<std::vector<RestoreEvent>>& events) {
  constexpr size_t kManyEvents = 10000;
  if (!events || events->size() < kManyEvents) {
    return import_list(db, events, Counting::kInsertedOnly, write_event);
  }
  Result<uint64_t> done = uint64_t{0};
  {
    auto conn = db.lock();
    DW_CHECK(drop_event_totals(conn));
    const RoomForAMassWrite room(conn);
    done = import_list(conn, events, Counting::kInsertedOnly, write_event);
  }
  start_event_totals(db);
  return done;
}

// The rule reader writes "" for a rule without category; the column holds NULL for it.
std::optional<std::string> rule_category(const std::optional<std::string>& id) {
  if (id && id->empty()) return std::nullopt;
  return id;
}

Result<int64_t> write_app(ListWriter& list, const RestoreApp& a) {
  return list.execute(
      "INSERT INTO apps (app_id, process_name, display_name, icon_path, bundle_id, "
      "bundle_path, exe_path, desktop_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
      "ON CONFLICT(app_id) DO UPDATE SET process_name = excluded.process_name, "
      "display_name = excluded.display_name, "
      "icon_path = COALESCE(apps.icon_path, excluded.icon_path), "
      "bundle_id = COALESCE(excluded.bundle_id, apps.bundle_id), "
      "bundle_path = COALESCE(excluded.bundle_path, apps.bundle_path), "
      "exe_path = COALESCE(excluded.exe_path, apps.exe_path), "
      "desktop_id = COALESCE(excluded.desktop_id, apps.desktop_id)",
      a.app_id, a.process_name, a.display_name, a.icon_path, a.bundle_id, a.bundle_path, a.exe_path,
      a.desktop_id);
}

Result<int64_t> write_category(ListWriter& list, const RestoreCategory& c) {
  return list.execute(
      "INSERT INTO categories (category_id, name, color, score_default, icon, "
      "description, is_custom, sort_order) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
      "ON CONFLICT(category_id) DO UPDATE SET name = excluded.name, "
      "color = excluded.color, score_default = excluded.score_default, "
      "icon = excluded.icon, description = excluded.description, "
      "is_custom = excluded.is_custom, sort_order = excluded.sort_order",
      c.category_id, c.name, c.color, c.score_default, c.icon, c.description, c.is_custom,
      c.sort_order);
}

Result<int64_t> write_user_app_category(ListWriter& list, const RestoreUserAppCategory& u) {
  return list.execute(
      "INSERT INTO user_app_categories (app_id, category_id, custom_name, created_at, "
      "updated_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(app_id) DO UPDATE SET "
      "custom_name = COALESCE(user_app_categories.custom_name, excluded.custom_name)",
      u.app_id, u.category_id, u.custom_name, u.created_at, u.updated_at);
}

Result<int64_t> write_rule(ListWriter& list, const RestoreRule& r) {
  // Without the whitelist flag (older documents) a new rule gets 0 and a stored one keeps its own.
  return list.execute(
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, "
      "productivity_score, enabled, is_focus_whitelist) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, COALESCE(?7, 0)) "
      "ON CONFLICT(rule_id) DO UPDATE SET match_type = excluded.match_type, "
      "pattern = excluded.pattern, category_id = excluded.category_id, "
      "productivity_score = excluded.productivity_score, enabled = excluded.enabled, "
      "is_focus_whitelist = COALESCE(?7, rules.is_focus_whitelist)",
      r.rule_id, r.match_type, r.pattern, rule_category(r.category_id), r.productivity_score,
      r.enabled, r.is_focus_whitelist);
}

Result<int64_t> write_event(ListWriter& list, const RestoreEvent& e) {
  return list.execute(
      "INSERT OR IGNORE INTO activity_events (id, ts_start, ts_end, app_id, "
      "window_title_hash, url_domain, input_active, idle, page_title) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
      e.id, e.ts_start, e.ts_end, e.app_id, e.window_title_hash, e.url_domain, e.input_active,
      e.idle, e.page_title);
}

Result<int64_t> write_daily_agg(ListWriter& list, const RestoreDailyAgg& d) {
  return list.execute(
      "INSERT INTO daily_agg (date, total_active_sec, total_idle_sec, focus_sec, "
      "score_sum, top_app_ids, updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
      "ON CONFLICT(date) DO UPDATE SET total_active_sec = excluded.total_active_sec, "
      "total_idle_sec = excluded.total_idle_sec, focus_sec = excluded.focus_sec, "
      "score_sum = excluded.score_sum, top_app_ids = excluded.top_app_ids, "
      "updated_at = excluded.updated_at "
      "WHERE excluded.total_active_sec > daily_agg.total_active_sec",
      d.date, d.total_active_sec, d.total_idle_sec, d.focus_sec, d.score_sum, d.top_app_ids,
      d.updated_at);
}

Result<int64_t> write_heatmap_cell(ListWriter& list, const RestoreHeatmapHourly& h) {
  return list.execute(
      "INSERT INTO heatmap_hourly (date, hour, active_sec, idle_sec, score_avg) "
      "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(date, hour) DO UPDATE SET "
      "active_sec = excluded.active_sec, idle_sec = excluded.idle_sec, "
      "score_avg = excluded.score_avg "
      "WHERE excluded.active_sec > heatmap_hourly.active_sec",
      h.date, h.hour, h.active_sec, h.idle_sec, h.score_avg);
}

Result<int64_t> write_goal(ListWriter& list, const RestoreGoal& g) {
  return list.execute(
      "INSERT INTO goals (goal_id, goal_type, name, target_value, target_unit, "
      "category_id, is_limit, enabled, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
      "ON CONFLICT(goal_id) DO UPDATE SET goal_type = excluded.goal_type, "
      "name = excluded.name, target_value = excluded.target_value, "
      "target_unit = excluded.target_unit, category_id = excluded.category_id, "
      "is_limit = excluded.is_limit, updated_at = excluded.updated_at",
      g.goal_id, g.goal_type, g.name, g.target_value, g.target_unit, g.category_id, g.is_limit,
      g.enabled, g.created_at, g.updated_at);
}

Result<int64_t> write_goal_progress(ListWriter& list, const RestoreGoalProgress& p) {
  return list.execute(
      "INSERT INTO goal_progress (id, goal_id, date, current_value, target_value, "
      "completed, completed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
      "ON CONFLICT(goal_id, date) DO UPDATE SET "
      "current_value = excluded.current_value, completed = excluded.completed, "
      "completed_at = excluded.completed_at "
      "WHERE excluded.current_value > goal_progress.current_value",
      p.id, p.goal_id, p.date, p.current_value, p.target_value, p.completed, p.completed_at);
}

Result<int64_t> write_user_achievement(ListWriter& list, const RestoreUserAchievement& a) {
  return list.execute(
      "INSERT INTO user_achievements (achievement_id, unlocked_at, progress, notified) "
      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(achievement_id) DO UPDATE SET "
      "unlocked_at = CASE WHEN excluded.unlocked_at < user_achievements.unlocked_at "
      "THEN excluded.unlocked_at ELSE user_achievements.unlocked_at END, "
      "progress = MAX(user_achievements.progress, excluded.progress)",
      a.achievement_id, a.unlocked_at, a.progress, a.notified);
}

Result<int64_t> write_check_in(ListWriter& list, const RestoreCheckIn& c) {
  return list.execute(
      "INSERT INTO check_ins (date, active_sec, focus_sec, efficiency, is_valid, "
      "is_makeup, created_at, tier, base_points, bonus_multiplier, total_points) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
      "ON CONFLICT(date) DO UPDATE SET active_sec = excluded.active_sec, "
      "focus_sec = excluded.focus_sec, efficiency = excluded.efficiency, "
      "is_valid = excluded.is_valid, tier = excluded.tier, "
      "base_points = excluded.base_points, "
      "bonus_multiplier = excluded.bonus_multiplier, "
      "total_points = excluded.total_points "
      "WHERE excluded.total_points > check_ins.total_points",
      c.date, c.active_sec, c.focus_sec, c.efficiency, c.is_valid, c.is_makeup, c.created_at,
      c.tier, c.base_points, c.bonus_multiplier, c.total_points);
}

Result<int64_t> write_streak(ListWriter& list, const RestoreStreak& s) {
  return list.execute(
      "INSERT INTO streaks (streak_id, start_date, end_date, length, is_current, "
      "rewards_claimed) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
      "ON CONFLICT(streak_id) DO UPDATE SET length = excluded.length, "
      "end_date = excluded.end_date, is_current = excluded.is_current, "
      "rewards_claimed = excluded.rewards_claimed "
      "WHERE excluded.length > streaks.length",
      s.streak_id, s.start_date, s.end_date, s.length, s.is_current, s.rewards_claimed);
}

Result<int64_t> write_shield(ListWriter& list, const RestoreProtectionShield& s) {
  return list.execute(
      "INSERT INTO protection_shields (id, total, max_hold, updated_at) "
      "VALUES (?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET "
      "total = excluded.total, updated_at = excluded.updated_at "
      "WHERE excluded.total > protection_shields.total",
      s.id, s.total, s.max_hold, s.updated_at);
}

Result<int64_t> write_user_level(ListWriter& list, const RestoreUserLevel& l) {
  return list.execute(
      "INSERT INTO user_level (id, total_points, current_level, points_to_next, "
      "updated_at) VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT(id) DO UPDATE SET "
      "total_points = excluded.total_points, current_level = excluded.current_level, "
      "points_to_next = excluded.points_to_next, updated_at = excluded.updated_at "
      "WHERE excluded.total_points > user_level.total_points",
      l.id, l.total_points, l.current_level, l.points_to_next, l.updated_at);
}

Result<int64_t> write_point_log(ListWriter& list, const RestorePointLog& p) {
  return list.execute(
      "INSERT OR IGNORE INTO point_logs (log_id, source, points, description, "
      "created_at) VALUES (?1, ?2, ?3, ?4, ?5)",
      p.log_id, p.source, p.points, p.description, p.created_at);
}

Result<int64_t> write_shield_usage(ListWriter& list, const RestoreShieldUsage& u) {
  return list.execute("INSERT OR IGNORE INTO shield_usage (date, used_at) VALUES (?1, ?2)", u.date,
                      u.used_at);
}

}  // namespace

Json to_json(const RestoreResult& r) {
  return Json::object({{"appsImported", r.apps},
                       {"categoriesImported", r.categories},
                       {"eventsImported", r.events},
                       {"checkInsImported", r.check_ins},
                       {"goalsImported", r.goals},
                       {"achievementsImported", r.achievements},
                       {"dailyAggsImported", r.daily_aggs},
                       {"heatmapImported", r.heatmap},
                       {"rulesImported", r.rules},
                       {"streaksImported", r.streaks},
                       {"pointLogsImported", r.point_logs},
                       {"userLevelsImported", r.user_levels},
                       {"shieldsImported", r.shields},
                       {"goalProgressImported", r.goal_progress},
                       {"userAppCategoriesImported", r.user_app_categories},
                       {"shieldUsageImported", r.shield_usage}});
}

Result<RestoreResult> import_restore_data(Database& db, const RestoreData& d) {
  constexpr Counting kEvery = Counting::kEveryMember;
  constexpr Counting kInserted = Counting::kInsertedOnly;
  RestoreResult r;
  DW_TRY(r.apps, import_list(db, d.apps, kEvery, write_app));
  DW_TRY(r.categories, import_list(db, d.categories, kEvery, write_category));
  DW_TRY(r.user_app_categories,
         import_list(db, d.user_app_categories, kEvery, write_user_app_category));
  DW_TRY(r.rules, import_list(db, d.rules, kEvery, write_rule));
  DW_TRY(r.events, import_events(db, d.events));
  DW_TRY(r.daily_aggs, import_list(db, d.daily_aggs, kEvery, write_daily_agg));
  DW_TRY(r.heatmap, import_list(db, d.heatmap_hourly, kEvery, write_heatmap_cell));
  DW_TRY(r.goals, import_list(db, d.goals, kEvery, write_goal));
  DW_TRY(r.goal_progress, import_list(db, d.goal_progress, kEvery, write_goal_progress));
  DW_TRY(r.achievements, import_list(db, d.user_achievements, kEvery, write_user_achievement));
  DW_TRY(r.check_ins, import_list(db, d.check_ins, kEvery, write_check_in));
  DW_TRY(r.streaks, import_list(db, d.streaks, kEvery, write_streak));
  DW_TRY(r.shields, import_list(db, d.protection_shields, kEvery, write_shield));
  DW_TRY(r.user_levels, import_list(db, d.user_levels, kEvery, write_user_level));
  DW_TRY(r.point_logs, import_list(db, d.point_logs, kInserted, write_point_log));
  DW_TRY(r.shield_usage, import_list(db, d.shield_usage, kInserted, write_shield_usage));
  return r;
}

}  // namespace dw
