#include "gamification/write_scope.h"

#include <sqlite3.h>

#include "storage/statement.h"

namespace dw {

Result<WriteScope> WriteScope::begin(Database::Conn& conn) {
  const bool nested = sqlite3_get_autocommit(conn.raw()) == 0;
  DW_CHECK(execute_batch(conn, nested ? "SAVEPOINT dw_write" : "BEGIN IMMEDIATE"));
  return WriteScope(&conn, nested);
}

WriteScope::~WriteScope() {
  if (!conn_) return;
  (void)execute_batch(*conn_, nested_ ? "ROLLBACK TO dw_write; RELEASE dw_write" : "ROLLBACK");
}

Result<void> WriteScope::commit() {
  Database::Conn* conn = conn_;
  conn_ = nullptr;
  auto done = execute_batch(*conn, nested_ ? "RELEASE dw_write" : "COMMIT");
  if (!done.ok()) {
    (void)execute_batch(*conn, nested_ ? "ROLLBACK TO dw_write; RELEASE dw_write" : "ROLLBACK");
  }
  return done;
}

}  // namespace dw
