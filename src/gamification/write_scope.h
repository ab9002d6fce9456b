#pragma once
// One gamification operation is one unit of work: a check-in, a streak check or a payment either
// lands whole or not at all, and two of them never interleave. The caller holds the connection
// lock; the scope adds a write transaction taken up front (BEGIN IMMEDIATE), so another
// connection to the same file waits instead of reading a state that is about to change. Inside
// a scope that is already open, a scope nests as a savepoint.

#include "core/result.h"
#include "storage/database.h"

namespace dw {

class WriteScope {
 public:
  static Result<WriteScope> begin(Database::Conn& conn);
  WriteScope(WriteScope&& other) noexcept : conn_(other.conn_), nested_(other.nested_) {
    other.conn_ = nullptr;
  }
  WriteScope& operator=(WriteScope&&) = delete;
  WriteScope(const WriteScope&) = delete;
  // Rolls back unless committed.
  ~WriteScope();
  Result<void> commit();

 private:
  WriteScope(Database::Conn* conn, bool nested) : conn_(conn), nested_(nested) {}
  Database::Conn* conn_;
  bool nested_;
};

}  // namespace dw
