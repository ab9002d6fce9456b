#include "storage/kv_settings.h"

#include "storage/statement.h"

namespace dw {

Result<std::optional<std::string>> get_kv_setting(Database& db, std::string_view key) {
  auto conn = db.lock();
  return query_optional(conn, "SELECT value FROM settings WHERE key = ?1", read_text, key);
}

Result<void> set_kv_setting(Database& db, std::string_view key, std::string_view value) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT(key) DO UPDATE SET value = ?2",
                   key, value));
  return {};
}

}  // namespace dw
