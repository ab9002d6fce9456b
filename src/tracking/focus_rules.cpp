#include "tracking/focus_rules.h"

#include "core/uuid.h"
#include "storage/statement.h"

namespace dw {

Result<void> add_focus_rule(Database& db, std::string_view pattern, std::string_view match_type,
                            bool is_whitelist) {
  // Held across the test and the insert, so no other write slips in between.
  auto conn = db.lock();
  const char* duplicate_test = is_whitelist
                                   ? "SELECT COUNT(*) FROM rules WHERE lower(pattern) = lower(?1) "
                                     "AND match_type = ?2 AND is_focus_whitelist = 1"
                                   : "SELECT COUNT(*) FROM rules WHERE lower(pattern) = lower(?1) "
                                     "AND match_type = ?2 AND productivity_score <= -1.0";
  // A test that cannot run does not keep the rule out.
  auto existing = query_one(conn, duplicate_test, read_i64, pattern, match_type);
  if (existing.ok() && *existing > 0) return {};
  DW_CHECK(execute(conn,
                   "INSERT INTO rules (rule_id, match_type, pattern, category_id, "
                   "productivity_score, enabled, is_focus_whitelist) "
                   "VALUES (?1, ?2, ?3, NULL, ?4, 1, ?5)",
                   new_uuid(), match_type, pattern, is_whitelist ? 1.0 : -1.0, is_whitelist));
  return {};
}

Result<void> remove_focus_rule(Database& db, std::string_view rule_id) {
  auto conn = db.lock();
  DW_CHECK(execute(conn, "DELETE FROM rules WHERE rule_id = ?1", rule_id));
  return {};
}

}  // namespace dw
