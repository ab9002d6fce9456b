#include "gamification/achievement_store.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "gamification/write_scope.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr std::string_view kDefinitionColumns =
    "a.achievement_id, a.name, a.description, a.icon, a.category, a.condition_type, "
    "a.condition_metric, a.condition_value, a.points, a.rarity, a.hidden, a.start_date, "
    "a.end_date";

std::string pending_sql() {
  return std::string("SELECT ") + std::string(kDefinitionColumns) +
         " FROM achievements a JOIN user_achievements ua ON a.achievement_id = ua.achievement_id "
         "WHERE ua.progress >= 100 AND ua.notified = 0";
}

}  // namespace

Result<std::vector<Achievement>> load_achievement_definitions(Database::Conn& conn) {
  // rowid breaks ties: the order of writing.
  return query_skip(conn,
                    std::string("SELECT ") + std::string(kDefinitionColumns) +
                        " FROM achievements a ORDER BY a.points ASC, a.rowid ASC",
                    map_achievement_row);
}

Result<std::vector<UserAchievement>> load_user_achievements(Database::Conn& conn,
                                                            const DateTime& now) {
  return query_skip(conn,
                    "SELECT achievement_id, unlocked_at, progress, notified FROM user_achievements",
                    [&](const Row& row) { return map_user_achievement_row(row, now); });
}

Result<void> save_achievement_progress(Database::Conn& conn, std::string_view achievement_id,
                                       int32_t progress, const DateTime& now) {
  DW_CHECK(
      execute(conn,
              "INSERT INTO user_achievements (achievement_id, unlocked_at, progress, notified) "
              "VALUES (?1, ?2, ?3, 0) ON CONFLICT(achievement_id) DO UPDATE SET progress = "
              "CASE WHEN user_achievements.progress < 100 "
              "THEN MAX(user_achievements.progress, excluded.progress) "
              "ELSE user_achievements.progress END",
              achievement_id, now, std::min(progress, 99)));
  return {};
}

Result<void> save_achievement_progress(Database& db, const Clock& clock,
                                       std::string_view achievement_id, int32_t progress) {
  auto conn = db.lock();
  return save_achievement_progress(conn, achievement_id, progress, clock.now());
}

Result<void> unlock_achievement_row(Database::Conn& conn, std::string_view achievement_id,
                                    const DateTime& now) {
  DW_CHECK(
      execute(conn,
              "INSERT INTO user_achievements (achievement_id, unlocked_at, progress, notified) "
              "VALUES (?1, ?2, 100, 0) ON CONFLICT(achievement_id) DO UPDATE SET "
              "progress = 100, unlocked_at = CASE WHEN user_achievements.progress < 100 "
              "THEN excluded.unlocked_at ELSE user_achievements.unlocked_at END",
              achievement_id, now));
  return {};
}

Result<void> unlock_achievement_row(Database& db, const Clock& clock,
                                    std::string_view achievement_id) {
  auto conn = db.lock();
  return unlock_achievement_row(conn, achievement_id, clock.now());
}

Result<std::vector<Achievement>> load_unnotified_achievements(Database& db) {
  auto conn = db.lock();
  return query_skip(conn, pending_sql(), map_achievement_row);
}

Result<std::vector<Achievement>> take_unnotified_achievements(Database& db) {
  auto conn = db.lock();
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_TRY(auto pending, query_skip(conn, pending_sql(), map_achievement_row));
  for (const Achievement& a : pending) {
    DW_CHECK(execute(conn, "UPDATE user_achievements SET notified = 1 WHERE achievement_id = ?1",
                     a.achievement_id));
  }
  DW_CHECK(scope.commit());
  return pending;
}

Result<void> mark_achievement_row_notified(Database& db, std::string_view achievement_id) {
  auto conn = db.lock();
  DW_CHECK(execute(conn, "UPDATE user_achievements SET notified = 1 WHERE achievement_id = ?1",
                   achievement_id));
  return {};
}

Result<std::vector<AchievementWithStatus>> merge_achievement_status(Database& db,
                                                                    const Clock& clock) {
  std::vector<Achievement> definitions;
  std::vector<UserAchievement> rows;
  {
    auto conn = db.lock();
    DW_TRY(definitions, load_achievement_definitions(conn));
    DW_TRY(rows, load_user_achievements(conn, clock.now()));
  }
  std::unordered_map<std::string, const UserAchievement*> by_id;
  for (const UserAchievement& row : rows) by_id.emplace(row.achievement_id, &row);
  std::vector<AchievementWithStatus> out;
  out.reserve(definitions.size());
  for (Achievement& a : definitions) {
    AchievementWithStatus item;
    if (auto it = by_id.find(a.achievement_id); it != by_id.end()) {
      item.progress = it->second->progress;
      item.unlocked = item.progress >= 100;
      if (item.unlocked) item.unlocked_at = it->second->unlocked_at;
    }
    item.achievement = std::move(a);
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace dw
