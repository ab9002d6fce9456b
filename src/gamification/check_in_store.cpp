#include "gamification/check_in_store.h"

#include <fmt/format.h>

#include "core/date_argument.h"
#include "storage/statement.h"

namespace dw {

Result<std::optional<CheckIn>> load_check_in(Database& db, const Clock& clock,
                                             std::string_view date) {
  auto conn = db.lock();
  return load_check_in(conn, clock, date);
}

Result<std::optional<CheckIn>> load_check_in(Database::Conn& conn, const Clock& clock,
                                             std::string_view date) {
  const DateTime now = clock.now();
  return query_optional(
      conn, fmt::format("SELECT {} FROM check_ins WHERE date = ?1", kCheckInColumns),
      [&now](const Row& row) { return map_check_in_row(row, now); }, date);
}

Result<void> save_check_in_row(Database& db, const CheckIn& check_in) {
  auto conn = db.lock();
  return save_check_in_row(conn, check_in);
}

Result<void> save_check_in_row(Database::Conn& conn, const CheckIn& c) {
  std::optional<std::string_view> tier;
  if (c.tier) tier = check_in_tier_text(*c.tier);
  DW_CHECK(execute(
      conn,
      fmt::format(
          "INSERT INTO check_ins ({}) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11) "
          "ON CONFLICT(date) DO UPDATE SET active_sec = excluded.active_sec, "
          "focus_sec = excluded.focus_sec, efficiency = excluded.efficiency, "
          "is_valid = excluded.is_valid, tier = excluded.tier, "
          "base_points = excluded.base_points, "
          "bonus_multiplier = excluded.bonus_multiplier, "
          "total_points = excluded.total_points",
          kCheckInColumns),
      c.date, c.active_sec, c.focus_sec, c.efficiency, c.is_valid, c.is_makeup, c.created_at, tier,
      c.base_points, c.bonus_multiplier, c.total_points));
  return {};
}

Result<void> save_given_check_in(Database& db, CheckIn check_in) {
  DW_TRY(check_in.date, padded_date_argument(check_in.date));
  return save_check_in_row(db, check_in);
}

}  // namespace dw
