#include "gamification/goals.h"

#include "gamification/write_scope.h"
#include "storage/statement.h"

namespace dw {

Result<void> create_goal_row(Database& db, const Goal& goal) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO goals (goal_id, goal_type, name, target_value, target_unit, "
                   "category_id, is_limit, enabled, created_at, updated_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                   goal.goal_id, goal_type_text(goal.goal_type), goal.name, goal.target_value,
                   goal.target_unit, goal.category_id, goal.is_limit, goal.enabled, goal.created_at,
                   goal.updated_at));
  return {};
}

Result<void> update_goal_row(Database& db, const Clock& clock, const Goal& goal) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "UPDATE goals SET goal_type = ?1, name = ?2, target_value = ?3, "
                   "target_unit = ?4, category_id = ?5, is_limit = ?6, enabled = ?7, "
                   "updated_at = ?8 WHERE goal_id = ?9",
                   goal_type_text(goal.goal_type), goal.name, goal.target_value, goal.target_unit,
                   goal.category_id, goal.is_limit, goal.enabled, clock.now(), goal.goal_id));
  return {};
}

Result<void> delete_goal_row(Database& db, std::string_view goal_id) {
  auto conn = db.lock();
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_CHECK(execute(conn, "DELETE FROM goals WHERE goal_id = ?1", goal_id));
  DW_CHECK(execute(conn, "DELETE FROM goal_progress WHERE goal_id = ?1", goal_id));
  return scope.commit();
}

Result<std::vector<Goal>> load_goals(Database& db, const Clock& clock) {
  auto conn = db.lock();
  return load_goals(conn, clock);
}

Result<std::vector<Goal>> load_goals(Database::Conn& conn, const Clock& clock) {
  const DateTime now = clock.now();
  return query_skip(
      conn,
      "SELECT goal_id, goal_type, name, target_value, target_unit, category_id, is_limit, "
      "enabled, created_at, updated_at FROM goals ORDER BY created_at DESC",
      [&now](const Row& row) { return map_goal_row(row, now); });
}

}  // namespace dw
