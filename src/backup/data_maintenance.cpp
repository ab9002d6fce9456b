#include "backup/data_maintenance.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>

#include "core/log.h"
#include "core/log_targets.h"
#include "storage/activity_totals.h"
#include "storage/app_usage_totals.h"
#include "storage/event_totals.h"
#include "storage/statement.h"

namespace dw {

namespace {

// Table names come only from these fixed lists, never from input. "all" is activity, then
// gamification, then the rest.
constexpr std::array<std::string_view, 3> kActivityTables = {"activity_events", "daily_agg",
                                                             "heatmap_hourly"};
constexpr std::array<std::string_view, 16> kAllTables = {
    "activity_events", "daily_agg",          "heatmap_hourly", "user_achievements",   "check_ins",
    "streaks",         "protection_shields", "shield_usage",   "user_level",          "point_logs",
    "daily_quests",    "goal_progress",      "apps",           "user_app_categories", "goals",
    "settings"};

std::span<const std::string_view> tables_of(ClearScope scope) {
  switch (scope) {
    case ClearScope::kActivity:
      return kActivityTables;
    case ClearScope::kGamification:
      return std::span(kAllTables).subspan(kActivityTables.size(), 9);
    case ClearScope::kAll:
      return kAllTables;
  }
  return {};
}

Result<int64_t> count_table_rows(Database::Conn& conn, std::string_view table) {
  return query_one(conn, "SELECT COUNT(*) FROM " + std::string(table), read_i64);
}

int64_t count_or_zero(Database::Conn& conn, std::string_view sql) {
  return query_one(conn, sql, read_i64).value_or(0);
}

Result<void> empty_tables(Database::Conn& conn, ClearScope scope) {
  {
    DW_TRY(Transaction tx, Transaction::begin(conn));
    for (std::string_view table : tables_of(scope)) {
      DW_CHECK(execute(conn, "DELETE FROM " + std::string(table)));
    }
    DW_CHECK(tx.commit());
  }
  if (auto r = execute_batch(conn, "VACUUM"); !r.ok()) {
    log::warn(kDatabaseLogTarget, "VACUUM after clearing data failed: {}", r.error());
  }
  return {};
}

}  // namespace

Result<void> backup_database(Database& db, std::string_view dest_path) {
  // SQLite reads the name only up to a NUL: what follows one would name another file.
  if (dest_path.empty() || dest_path == ":memory:" || dest_path.starts_with("file:") ||
      dest_path.find('\0') != std::string_view::npos) {
    return Error{"无效的备份路径: \"" + std::string(dest_path) + "\""};
  }
  auto conn = db.lock();
  DW_CHECK(execute(conn, "VACUUM INTO ?1", dest_path));
  return {};
}

std::optional<ClearScope> parse_clear_scope(std::string_view text) {
  if (text == "activity") return ClearScope::kActivity;
  if (text == "gamification") return ClearScope::kGamification;
  if (text == "all") return ClearScope::kAll;
  return std::nullopt;
}

Result<void> clear_data(Database& db, ClearScope scope) {
  if (scope == ClearScope::kGamification) {
    auto conn = db.lock();
    return empty_tables(conn, scope);
  }
  // The all-time totals' triggers would run for every deleted event, far longer than building
  // the totals again afterwards, which starts however the clearing ends. A drop that fails only
  // costs that time.
  Result<void> done;
  {
    auto conn = db.lock();
    (void)drop_event_totals(conn);
    done = empty_tables(conn, scope);
  }
  start_event_totals(db);
  return done;
}

Json to_json(const DatabaseInfo& info) {
  return Json::object({{"sizeBytes", info.size_bytes},
                       {"eventCount", info.event_count},
                       {"trackedDays", info.tracked_days},
                       {"appCount", info.app_count}});
}

DatabaseInfo database_info(Database& db) {
  DatabaseInfo info;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(db.path(), ec);
  if (!ec) info.size_bytes = size;
  auto conn = lock_with_event_totals(db);
  auto events = event_count(conn);
  info.event_count =
      events.ok() ? *events : count_or_zero(conn, "SELECT COUNT(*) FROM activity_events");
  if (auto totals = activity_totals(conn); totals.ok()) {
    info.tracked_days = static_cast<int64_t>(totals->active_days.size());
  } else {
    info.tracked_days =
        count_or_zero(conn,
                      "SELECT COUNT(DISTINCT date(datetime(ts_start, 'localtime'))) "
                      "FROM activity_events WHERE idle = 0");
  }
  info.app_count = count_or_zero(conn, "SELECT COUNT(*) FROM apps");
  return info;
}

Json to_json(const LocalDataCounts& c) {
  return Json::object({{"apps", c.apps},
                       {"categories", c.categories},
                       {"events", c.events},
                       {"checkIns", c.check_ins},
                       {"goals", c.goals},
                       {"achievements", c.achievements},
                       {"dailyAggs", c.daily_aggs},
                       {"heatmapHourly", c.heatmap_hourly},
                       {"rules", c.rules},
                       {"streaks", c.streaks},
                       {"pointLogs", c.point_logs},
                       {"userLevels", c.user_levels},
                       {"shields", c.shields},
                       {"goalProgress", c.goal_progress},
                       {"userAppCategories", c.user_app_categories},
                       {"shieldUsage", c.shield_usage}});
}

Result<LocalDataCounts> local_data_counts(Database& db) {
  auto conn = lock_with_event_totals(db);
  LocalDataCounts c;
  DW_TRY(c.apps, count_table_rows(conn, "apps"));
  DW_TRY(c.categories, count_table_rows(conn, "categories"));
  DW_TRY(c.events, event_count(conn));
  DW_TRY(c.check_ins, count_table_rows(conn, "check_ins"));
  DW_TRY(c.goals, count_table_rows(conn, "goals"));
  c.achievements = count_table_rows(conn, "user_achievements").value_or(0);
  DW_TRY(c.daily_aggs, count_table_rows(conn, "daily_agg"));
  DW_TRY(c.heatmap_hourly, count_table_rows(conn, "heatmap_hourly"));
  DW_TRY(c.rules, count_table_rows(conn, "rules"));
  DW_TRY(c.streaks, count_table_rows(conn, "streaks"));
  DW_TRY(c.point_logs, count_table_rows(conn, "point_logs"));
  c.user_levels = count_table_rows(conn, "user_level").value_or(0);
  DW_TRY(c.shields, count_table_rows(conn, "protection_shields"));
  DW_TRY(c.goal_progress, count_table_rows(conn, "goal_progress"));
  DW_TRY(c.user_app_categories, count_table_rows(conn, "user_app_categories"));
  DW_TRY(c.shield_usage, count_table_rows(conn, "shield_usage"));
  return c;
}

}  // namespace dw
