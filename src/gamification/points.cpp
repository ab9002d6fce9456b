#include "gamification/points.h"

#include <fmt/format.h>

#include <limits>
#include <string>

#include "core/uuid.h"
#include "gamification/level_table.h"
#include "gamification/trim_double_quotes.h"
#include "gamification/write_scope.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr std::string_view kSelectLevel =
    "SELECT total_points, current_level, points_to_next, updated_at FROM user_level "
    "WHERE id = 'main'";

}  // namespace

Result<UserLevel> record_points(Database& db, const Clock& clock, PointSource source,
                                int64_t points, std::string_view description) {
  auto conn = db.lock();
  return record_points(conn, clock, source, points, description);
}

Result<UserLevel> record_points(Database::Conn& conn, const Clock& clock, PointSource source,
                                int64_t points, std::string_view description) {
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_TRY(UserLevel current, load_user_level(conn, clock));
  int64_t total = 0;
  if (__builtin_add_overflow(current.total_points, points, &total)) {
    return Error{"积分总数超出范围"};
  }
  const std::string source_json = write_point_source(source).dump();
  DW_CHECK(execute(conn,
                   "INSERT INTO point_logs (log_id, source, points, description, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)",
                   new_uuid(), trim_double_quotes(source_json), points, description, clock.now()));
  const LevelPosition position = level_for_total(total);
  const UserLevel updated{total, position.current_level, position.points_to_next, clock.now()};
  // Added in SQL rather than written back, so the total can only move by this payment.
  DW_TRY(int64_t changed,
         execute(conn,
                 "UPDATE user_level SET total_points = total_points + ?1, current_level = ?2, "
                 "points_to_next = ?3, updated_at = ?4 WHERE id = 'main'",
                 points, updated.current_level, updated.points_to_next, updated.updated_at));
  if (changed != 1) return Error{"user_level row 'main' is missing"};
  DW_CHECK(scope.commit());
  return updated;
}

Result<UserLevel> load_user_level(Database& db, const Clock& clock) {
  auto conn = db.lock();
  return load_user_level(conn, clock);
}

Result<UserLevel> load_user_level(Database::Conn& conn, const Clock& clock) {
  const DateTime now = clock.now();
  auto read = [&now](const Row& row) { return map_user_level_row(row, now); };
  DW_TRY(auto found, query_optional(conn, kSelectLevel, read));
  if (found) return std::move(*found);
  // OR IGNORE: a row written meanwhile through another connection is kept, not reset.
  DW_CHECK(execute(conn,
                   "INSERT OR IGNORE INTO user_level "
                   "(id, total_points, current_level, points_to_next, updated_at) "
                   "VALUES ('main', 0, 1, 100, ?1)",
                   now));
  return query_one(conn, kSelectLevel, read);
}

Result<void> save_user_level(Database& db, const UserLevel& level) {
  auto conn = db.lock();
  return save_user_level(conn, level);
}

Result<void> save_user_level(Database::Conn& conn, const UserLevel& level) {
  DW_CHECK(execute(conn,
                   "INSERT INTO user_level "
                   "(id, total_points, current_level, points_to_next, updated_at) "
                   "VALUES ('main', ?1, ?2, ?3, ?4) ON CONFLICT(id) DO UPDATE SET "
                   "total_points = excluded.total_points, current_level = excluded.current_level, "
                   "points_to_next = excluded.points_to_next, updated_at = excluded.updated_at",
                   level.total_points, level.current_level, level.points_to_next,
                   level.updated_at));
  return {};
}

Result<std::vector<PointLog>> recent_point_logs(Database& db, const Clock& clock, uint64_t limit) {
  if (limit > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return Error{fmt::format("integer {} out of range", limit)};
  }
  const DateTime now = clock.now();
  auto conn = db.lock();
  return query_skip(
      conn,
      "SELECT log_id, source, points, description, created_at FROM point_logs "
      "ORDER BY created_at DESC LIMIT ?1",
      [&now](const Row& row) { return map_recent_point_log_row(row, now); },
      static_cast<int64_t>(limit));
}

}  // namespace dw
