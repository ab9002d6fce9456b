#include "gamification/write_scope.h"

namespace dw {

Result<WriteScope> WriteScope::begin(Database::Conn& conn) {
  DW_TRY(Transaction tx, Transaction::begin(conn, Transaction::Lock::kImmediate));
  return WriteScope(std::move(tx));
}

}  // namespace dw
