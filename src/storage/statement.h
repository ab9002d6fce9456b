#pragma once
// Prepared statements, positional binding and typed column reads with the storage error texts
// the interface shows ("Invalid column type Null at index: 0, name: app_id", ...).

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// A value bound to ?N.
struct Null {};

class Row;

class Statement {
 public:
  static Result<Statement> prepare(Database::Conn& conn, std::string_view sql);
  ~Statement();
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;

  // Binds ?1..?N in order; the count must equal the statement's parameter count.
  template <class... Args>
  Result<void> bind(const Args&... args) {
    int needed = sqlite3_bind_parameter_count(stmt_);
    if (static_cast<int>(sizeof...(Args)) != needed) return wrong_count(sizeof...(Args), needed);
    int index = 0;
    Result<void> r;
    ((r.ok() ? (void)(r = bind_one(++index, args)) : void()), ...);
    return r;
  }

  // Back to before the first step, with the parameters cleared, to run again.
  Result<void> reset();
  // True when a row is ready, false when done.
  Result<bool> step();
  // Steps to completion; the number of changed rows.
  Result<int64_t> run();
  Row row() const;
  sqlite3_stmt* raw() const { return stmt_; }

 private:
  Statement(sqlite3* db, sqlite3_stmt* stmt, StatementCache::Slot* home)
      : db_(db), stmt_(stmt), home_(home) {}
  static Error wrong_count(size_t got, int needed);
  Result<void> check(int rc);

  Result<void> bind_one(int i, Null);
  Result<void> bind_one(int i, std::nullptr_t) { return bind_one(i, Null{}); }
  Result<void> bind_one(int i, std::string_view v);
  Result<void> bind_one(int i, const std::string& v) { return bind_one(i, std::string_view(v)); }
  Result<void> bind_one(int i, const char* v) { return bind_one(i, std::string_view(v)); }
  Result<void> bind_one(int i, int64_t v);
  Result<void> bind_one(int i, int v) { return bind_one(i, static_cast<int64_t>(v)); }
  Result<void> bind_one(int i, long long v) { return bind_one(i, static_cast<int64_t>(v)); }
  Result<void> bind_one(int i, uint32_t v) { return bind_one(i, static_cast<int64_t>(v)); }
  Result<void> bind_one(int i, double v);
  Result<void> bind_one(int i, bool v) { return bind_one(i, static_cast<int64_t>(v ? 1 : 0)); }
  Result<void> bind_one(int i, const DateTime& v);  // stored text
  template <class T>
  Result<void> bind_one(int i, const std::optional<T>& v) {
    if (!v) return bind_one(i, Null{});
    return bind_one(i, *v);
  }

  sqlite3* db_;
  sqlite3_stmt* stmt_;
  StatementCache::Slot* home_;  // where it goes back to when done; null: finalized
};

// The current result row; reads by 0-based column position.
class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}

  Result<std::string> text(int i) const;
  Result<std::optional<std::string>> opt_text(int i) const;
  Result<int64_t> i64(int i) const;
  Result<std::optional<int64_t>> opt_i64(int i) const;
  Result<int32_t> i32(int i) const;
  Result<std::optional<int32_t>> opt_i32(int i) const;
  Result<double> real(int i) const;
  Result<std::optional<double>> opt_real(int i) const;
  // True only when the integer equals 1.
  Result<bool> flag(int i) const;
  // True when the integer is not 0.
  Result<bool> flag_nonzero(int i) const;
  // A required date-time: unparsable text becomes `fallback` (the caller's now).
  Result<DateTime> datetime(int i, const DateTime& fallback) const;
  // An optional date-time: NULL or unparsable → absent.
  Result<std::optional<DateTime>> opt_datetime(int i) const;
  // A JSON array of 32-bit integers; NULL or unparsable → empty.
  Result<std::vector<int32_t>> int_list(int i) const;
  bool is_null(int i) const;

 private:
  Result<void> check_index(int i) const;
  Error type_error(int i) const;
  sqlite3_stmt* stmt_;
};

// Helpers for the common shapes of a database function (the caller holds the Conn).

// Runs a write; the number of changed rows.
template <class... Args>
Result<int64_t> execute(Database::Conn& conn, std::string_view sql, const Args&... args) {
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  DW_CHECK(st.bind(args...));
  return st.run();
}

// Runs a batch of statements without parameters, stopping at the first error.
Result<void> execute_batch(Database::Conn& conn, const char* sql);

// List read, "skip" policy: unreadable rows are left out; a stepping failure fails the read.
template <class Reader, class... Args>
auto query_skip(Database::Conn& conn, std::string_view sql, Reader read, const Args&... args)
    -> Result<std::vector<typename std::invoke_result_t<Reader, const Row&>::value_type>> {
  using T = typename std::invoke_result_t<Reader, const Row&>::value_type;
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  DW_CHECK(st.bind(args...));
  std::vector<T> out;
  for (;;) {
    // A step error (busy, I/O, corruption) fails the read: a partial list would pass for whole.
    DW_TRY(bool more, st.step());
    if (!more) break;
    auto item = read(st.row());
    if (item.ok()) out.push_back(std::move(item).value());
  }
  return out;
}

// List read, "all or nothing": the first unreadable row or failure fails the whole read.
template <class Reader, class... Args>
auto query_all(Database::Conn& conn, std::string_view sql, Reader read, const Args&... args)
    -> Result<std::vector<typename std::invoke_result_t<Reader, const Row&>::value_type>> {
  using T = typename std::invoke_result_t<Reader, const Row&>::value_type;
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  DW_CHECK(st.bind(args...));
  std::vector<T> out;
  for (;;) {
    DW_TRY(bool more, st.step());
    if (!more) break;
    DW_TRY(T item, read(st.row()));
    out.push_back(std::move(item));
  }
  return out;
}

// One optional row: none → absent.
template <class Reader, class... Args>
auto query_optional(Database::Conn& conn, std::string_view sql, Reader read, const Args&... args)
    -> Result<std::optional<typename std::invoke_result_t<Reader, const Row&>::value_type>> {
  using T = typename std::invoke_result_t<Reader, const Row&>::value_type;
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  DW_CHECK(st.bind(args...));
  DW_TRY(bool has, st.step());
  if (!has) return std::optional<T>();
  DW_TRY(T item, read(st.row()));
  return std::optional<T>(std::move(item));
}

// Exactly one row: none → "Query returned no rows".
template <class Reader, class... Args>
auto query_one(Database::Conn& conn, std::string_view sql, Reader read, const Args&... args)
    -> Result<typename std::invoke_result_t<Reader, const Row&>::value_type> {
  DW_TRY(auto found, query_optional(conn, sql, read, args...));
  if (!found) return Error{"Query returned no rows"};
  return std::move(*found);
}

// Single-value reads.
inline Result<int64_t> read_i64(const Row& r) { return r.i64(0); }
inline Result<double> read_real(const Row& r) { return r.real(0); }
inline Result<std::string> read_text(const Row& r) { return r.text(0); }

// A transaction on the connection, or a savepoint inside the one already open: the only way the
// program's connection opens either, so that no failure leaves it inside a transaction. A nested
// scope that ends without commit() undoes its own work (ROLLBACK TO, then RELEASE); if that fails,
// the transaction is marked to roll back and commit() of the outermost scope returns the failure.
// The scope that began the transaction ends it with ROLLBACK unless it commits, which SQLite does
// with statements pending (aborting them), so a scope resets nothing it did not prepare itself.
class Transaction {
 public:
  // How the outermost scope begins: BEGIN, or BEGIN IMMEDIATE to take the write lock up front.
  enum class Lock { kDeferred, kImmediate };
  static Result<Transaction> begin(Database::Conn& conn, Lock lock = Lock::kDeferred);
  Transaction(Transaction&& other) noexcept
      : conn_(std::exchange(other.conn_, nullptr)), nested_(other.nested_) {}
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();
  // Keeps the work (RELEASE or COMMIT); when that fails, it is undone and the failure returned.
  Result<void> commit();

 private:
  Transaction(Database::Conn* conn, bool nested) : conn_(conn), nested_(nested) {}
  Result<void> undo();
  Database::Conn* conn_;
  bool nested_;
};

}  // namespace dw
