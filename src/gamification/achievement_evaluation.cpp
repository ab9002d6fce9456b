#include "gamification/achievement_evaluation.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>

#include "core/local_zone.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "core/saturating.h"
#include "gamification/achievement_definitions.h"
#include "gamification/achievement_metrics.h"
#include "gamification/achievement_store.h"
#include "gamification/write_scope.h"
#include "storage/event_totals.h"
#include "storage/statement.h"

namespace dw {

namespace {

// What a pass depends on besides the file's content.
struct PassInputs {
  int64_t data_version = 0;  // moves when another connection writes the file
  int64_t changes = 0;       // moves when this connection writes anything
  std::string today;
  std::string zone;
};

PassInputs current_inputs(Database::Conn& conn, const Day& today) {
  PassInputs in;
  in.data_version = query_one(conn, "PRAGMA data_version", read_i64).value_or(-1);
  in.changes = sqlite3_total_changes64(conn.raw());
  in.today = format_day(today);
  in.zone = local_zone_signature();
  return in;
}

bool unchanged_since_last_pass(Database::Conn& conn, const PassInputs& in) {
  auto same = query_one(conn,
                        "SELECT data_version = ?1 AND changes = ?2 AND today = ?3 AND zone = ?4 "
                        "FROM temp.achievement_pass_state WHERE id = 1",
                        read_i64, in.data_version, in.changes, in.today, in.zone);
  return same.ok() && *same == 1;
}

// Recorded inside the pass's transaction, so it stands only if the pass's writes do. The record
// is one changed row: the count of changes it stores is the one that follows it.
Result<void> record_pass(Database::Conn& conn, PassInputs in) {
  DW_CHECK(execute_batch(conn,
                         "CREATE TEMP TABLE IF NOT EXISTS achievement_pass_state (id INTEGER "
                         "PRIMARY KEY, data_version INTEGER, changes INTEGER, today TEXT, zone "
                         "TEXT);"
                         "INSERT OR IGNORE INTO temp.achievement_pass_state (id) VALUES (1);"));
  DW_TRY(in.data_version, query_one(conn, "PRAGMA data_version", read_i64));
  in.changes = sqlite3_total_changes64(conn.raw()) + 1;
  DW_TRY(int64_t updated,
         execute(conn,
                 "UPDATE temp.achievement_pass_state SET data_version = ?1, changes = ?2, "
                 "today = ?3, zone = ?4 WHERE id = 1",
                 in.data_version, in.changes, in.today, in.zone));
  if (updated != 1) return Error{"pass state not recorded"};
  return {};
}

bool in_season(const Achievement& a, const std::string& month_day) {
  if (!a.start_date || !a.end_date || a.start_date->empty() || a.end_date->empty()) return true;
  const std::string& start = *a.start_date;
  const std::string& end = *a.end_date;
  if (start <= end) return start <= month_day && month_day <= end;
  return month_day >= start || month_day <= end;  // across the new year
}

int32_t progress_of(int64_t value, int64_t target) {
  const double percent = static_cast<double>(value) / static_cast<double>(target) * 100.0;
  int64_t p = saturating_to_i64(percent);
  if (p < 0) p = 0;
  if (p > 99) p = 99;
  return static_cast<int32_t>(p);
}

}  // namespace

Result<std::vector<std::string>> evaluate_all_achievements(Database& db, const Clock& clock) {
  const DateTime now = clock.now();
  const Day today = local_day_of(now);
  // The pass may read the all-time totals.
  auto conn = lock_with_event_totals(db);
  const PassInputs inputs = current_inputs(conn, today);
  if (unchanged_since_last_pass(conn, inputs)) return std::vector<std::string>{};

  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  const bool seeded = seed_achievement_definitions(conn).ok();
  DW_TRY(std::vector<Achievement> definitions, load_achievement_definitions(conn));
  DW_TRY(std::vector<UserAchievement> rows, load_user_achievements(conn, now));
  std::unordered_map<std::string, int32_t> stored;
  for (const UserAchievement& row : rows) stored.emplace(row.achievement_id, row.progress);

  // The largest locked target per measure bounds its counts of days.
  std::map<std::string, int64_t> caps;
  for (const Achievement& a : definitions) {
    auto it = stored.find(a.achievement_id);
    if (it != stored.end() && it->second > 99) continue;
    auto [cap, added] = caps.emplace(a.condition_metric, a.condition_value);
    if (!added) cap->second = std::max(cap->second, a.condition_value);
  }

  const std::string month_day = format_day(today).substr(5);
  AchievementMetrics metrics(conn, today, std::move(caps));
  std::vector<std::string> unlocked;
  bool complete = seeded;
  for (const Achievement& a : definitions) {
    auto row = stored.find(a.achievement_id);
    if (row != stored.end() && row->second > 99) continue;
    if (!in_season(a, month_day)) continue;
    if (!AchievementMetrics::is_known(a.condition_metric)) {
      log::warn(kDatabaseLogTarget, "未知的成就指标: {}", a.condition_metric);
    }
    const std::optional<int64_t> value = metrics.value(a.condition_metric, a.condition_type);
    if (!value) {
      complete = false;
      continue;
    }
    const int64_t target = a.condition_value;
    if (target == 0) continue;
    if (*value >= target) {
      if (unlock_achievement_row(conn, a.achievement_id, now).ok()) {
        unlocked.push_back(a.achievement_id);
      } else {
        complete = false;
      }
      continue;
    }
    const int32_t progress = progress_of(*value, target);
    // The write could not raise what is stored: leave the row as it is.
    if (row != stored.end() && row->second >= progress) continue;
    if (!save_achievement_progress(conn, a.achievement_id, progress, now).ok()) complete = false;
  }
  // An unlock moves the count of unlocks that earlier definitions of this pass already measured:
  // only a pass that unlocked nothing is a settled state.
  if (complete && unlocked.empty()) (void)record_pass(conn, inputs);
  if (!scope.commit().ok()) return std::vector<std::string>{};
  return unlocked;
}

}  // namespace dw
