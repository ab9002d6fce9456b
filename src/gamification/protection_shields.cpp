#include "gamification/protection_shields.h"

#include "gamification/write_scope.h"
#include "storage/settings.h"
#include "storage/statement.h"

namespace dw {

Json to_json(const ProtectionShieldStatus& status) {
  Json out = Json::object();
  out.add("total", status.total);
  out.add("maxHold", status.max_hold);
  write_string_list_field(out, "usedDates", status.used_dates);
  if (status.updated_at) out.add("updatedAt", *status.updated_at);
  return out;
}

ProtectionShieldStatus load_protection_shields(Database& db) {
  auto conn = db.lock();
  return load_protection_shields(conn);
}

ProtectionShieldStatus load_protection_shields(Database::Conn& conn) {
  auto read = [](const Row& row) -> Result<ProtectionShieldStatus> {
    ProtectionShieldStatus status;
    DW_TRY(status.total, row.i32(0));
    DW_TRY(status.max_hold, row.i32(1));
    DW_TRY(std::string updated_at, row.text(2));
    status.updated_at = std::move(updated_at);
    return status;
  };
  auto found = query_optional(
      conn, "SELECT total, max_hold, updated_at FROM protection_shields WHERE id = 'main'", read);
  if (!found.ok() || !found->has_value()) return ProtectionShieldStatus{};
  return std::move(**found);
}

Result<bool> award_protection_shield(Database& db, const Clock& clock) {
  auto conn = db.lock();
  return award_protection_shield(conn, clock);
}

Result<bool> award_protection_shield(Database::Conn& conn, const Clock& clock) {
  // The limit is tested in the same statement that adds, so two awards cannot overfill. A row
  // removed by clearing the data comes back holding this one shield under the usual limit.
  DW_TRY(int64_t changed,
         execute(conn,
                 "INSERT INTO protection_shields (id, total, max_hold, updated_at) "
                 "VALUES ('main', 1, 2, ?1) ON CONFLICT(id) DO UPDATE SET "
                 "total = protection_shields.total + 1, updated_at = excluded.updated_at "
                 "WHERE protection_shields.total < protection_shields.max_hold",
                 clock.now()));
  return changed == 1;
}

Result<bool> consume_protection_shield(Database& db, const Clock& clock, std::string_view date) {
  auto conn = db.lock();
  return consume_protection_shield(conn, clock, date);
}

Result<bool> consume_protection_shield(Database::Conn& conn, const Clock& clock,
                                       std::string_view date) {
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  const DateTime now = clock.now();
  DW_TRY(int64_t changed, execute(conn,
                                  "UPDATE protection_shields SET total = total - 1, "
                                  "updated_at = ?1 WHERE id = 'main' AND total >= 1",
                                  now));
  if (changed != 1) return false;
  DW_CHECK(execute(conn, "INSERT OR REPLACE INTO shield_usage (date, used_at) VALUES (?1, ?2)",
                   date, now));
  DW_CHECK(scope.commit());
  return true;
}

}  // namespace dw
