#pragma once
// One gamification operation is one unit of work: a check-in, a streak check or a payment either
// lands whole or not at all, and two of them never interleave. The caller holds the connection
// lock; the scope adds a write transaction taken up front (BEGIN IMMEDIATE), so another
// connection to the same file waits instead of reading a state that is about to change. Inside
// a scope that is already open, a scope nests as a savepoint (storage/statement.h, Transaction).

#include <utility>

#include "core/result.h"
#include "storage/database.h"
#include "storage/statement.h"

namespace dw {

class WriteScope {
 public:
  static Result<WriteScope> begin(Database::Conn& conn);
  // Rolls back unless committed.
  Result<void> commit() { return tx_.commit(); }

 private:
  explicit WriteScope(Transaction tx) : tx_(std::move(tx)) {}
  Transaction tx_;
};

}  // namespace dw
