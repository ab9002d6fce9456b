#include "storage/statement.h"

#include <fmt/format.h>

#include "core/json.h"
#include "core/utf8.h"

namespace dw {

namespace {

const char* type_name(int type) {
  switch (type) {
    case SQLITE_NULL:
      return "Null";
    case SQLITE_INTEGER:
      return "Integer";
    case SQLITE_FLOAT:
      return "Real";
    case SQLITE_TEXT:
      return "Text";
    default:
      return "Blob";
  }
}

}  // namespace

Result<Statement> Statement::prepare(Database::Conn& conn, std::string_view sql) {
  StatementCache::Slot* home = conn.statements().slot(sql);
  if (sqlite3_stmt* kept = StatementCache::take(home)) return Statement(conn.raw(), kept, home);
  sqlite3_stmt* stmt = nullptr;
  const unsigned flags = home ? SQLITE_PREPARE_PERSISTENT : 0;
  int rc = sqlite3_prepare_v3(conn.raw(), sql.data(), static_cast<int>(sql.size()), flags, &stmt,
                              nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return Error{sqlite3_errmsg(conn.raw())};
  }
  return Statement(conn.raw(), stmt, home);
}

Statement::~Statement() { StatementCache::give_back(home_, stmt_); }

Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(other.stmt_), home_(other.home_) {
  other.stmt_ = nullptr;
}

Error Statement::wrong_count(size_t got, int needed) {
  return Error{
      fmt::format("Wrong number of parameters passed to query. Got {}, needed {}", got, needed)};
}

Result<void> Statement::check(int rc) {
  if (rc == SQLITE_OK) return {};
  return Error{sqlite3_errmsg(db_)};
}

Result<void> Statement::bind_one(int i, Null) { return check(sqlite3_bind_null(stmt_, i)); }

Result<void> Statement::bind_one(int i, std::string_view v) {
  return check(sqlite3_bind_text64(stmt_, i, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

Result<void> Statement::bind_one(int i, int64_t v) {
  return check(sqlite3_bind_int64(stmt_, i, v));
}

Result<void> Statement::bind_one(int i, double v) {
  return check(sqlite3_bind_double(stmt_, i, v));
}

Result<void> Statement::bind_one(int i, const DateTime& v) {
  return bind_one(i, std::string_view(to_stored_text(v)));
}

Result<void> Statement::reset() {
  sqlite3_reset(stmt_);
  return check(sqlite3_clear_bindings(stmt_));
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return Error{sqlite3_errmsg(db_)};
}

Result<int64_t> Statement::run() {
  for (;;) {
    DW_TRY(bool more, step());
    if (!more) break;
  }
  return static_cast<int64_t>(sqlite3_changes64(db_));
}

Row Statement::row() const { return Row(stmt_); }

Result<void> Row::check_index(int i) const {
  if (i < 0 || i >= sqlite3_column_count(stmt_)) {
    return Error{fmt::format("Invalid column index: {}", i)};
  }
  return {};
}

Error Row::type_error(int i) const {
  const char* name = sqlite3_column_name(stmt_, i);
  return Error{fmt::format("Invalid column type {} at index: {}, name: {}",
                           type_name(sqlite3_column_type(stmt_, i)), i, name ? name : "")};
}

bool Row::is_null(int i) const { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }

Result<std::string> Row::text(int i) const {
  DW_CHECK(check_index(i));
  if (sqlite3_column_type(stmt_, i) != SQLITE_TEXT) return type_error(i);
  const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  std::string_view s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
  if (size_t at = invalid_utf8_at(s); at != std::string_view::npos) {
    return Error{
        fmt::format("Conversion error from type Text at index: {}, invalid utf-8 "
                    "sequence of 1 bytes from index {}",
                    i, at)};
  }
  return std::string(s);
}

Result<std::optional<std::string>> Row::opt_text(int i) const {
  DW_CHECK(check_index(i));
  if (is_null(i)) return std::optional<std::string>();
  DW_TRY(std::string s, text(i));
  return std::optional<std::string>(std::move(s));
}

Result<int64_t> Row::i64(int i) const {
  DW_CHECK(check_index(i));
  if (sqlite3_column_type(stmt_, i) != SQLITE_INTEGER) return type_error(i);
  return static_cast<int64_t>(sqlite3_column_int64(stmt_, i));
}

Result<std::optional<int64_t>> Row::opt_i64(int i) const {
  DW_CHECK(check_index(i));
  if (is_null(i)) return std::optional<int64_t>();
  DW_TRY(int64_t v, i64(i));
  return std::optional<int64_t>(v);
}

Result<int32_t> Row::i32(int i) const {
  DW_TRY(int64_t v, i64(i));
  if (v < INT32_MIN || v > INT32_MAX) {
    return Error{fmt::format("Integer {} out of range at index {}", v, i)};
  }
  return static_cast<int32_t>(v);
}

Result<std::optional<int32_t>> Row::opt_i32(int i) const {
  DW_CHECK(check_index(i));
  if (is_null(i)) return std::optional<int32_t>();
  DW_TRY(int32_t v, i32(i));
  return std::optional<int32_t>(v);
}

Result<double> Row::real(int i) const {
  DW_CHECK(check_index(i));
  int type = sqlite3_column_type(stmt_, i);
  if (type == SQLITE_INTEGER) return static_cast<double>(sqlite3_column_int64(stmt_, i));
  if (type == SQLITE_FLOAT) return sqlite3_column_double(stmt_, i);
  return type_error(i);
}

Result<std::optional<double>> Row::opt_real(int i) const {
  DW_CHECK(check_index(i));
  if (is_null(i)) return std::optional<double>();
  DW_TRY(double v, real(i));
  return std::optional<double>(v);
}

Result<bool> Row::flag(int i) const {
  DW_TRY(int64_t v, i64(i));
  return v == 1;
}

Result<bool> Row::flag_nonzero(int i) const {
  DW_TRY(int64_t v, i64(i));
  return v != 0;
}

Result<DateTime> Row::datetime(int i, const DateTime& fallback) const {
  DW_TRY(std::string s, text(i));
  return parse_stored_or(s, fallback);
}

Result<std::optional<DateTime>> Row::opt_datetime(int i) const {
  DW_TRY(std::optional<std::string> s, opt_text(i));
  if (!s) return std::optional<DateTime>();
  return parse_stored_optional(*s);
}

Result<std::vector<int32_t>> Row::int_list(int i) const {
  DW_TRY(std::optional<std::string> s, opt_text(i));
  std::vector<int32_t> out;
  if (!s) return out;
  auto parsed = parse_json(*s);
  if (!parsed.ok() || !parsed->is_array()) return out;
  for (const Json& item : parsed->as_array()) {
    int64_t v = 0;
    if (item.is_int()) {
      v = item.as_int();
    } else {
      return std::vector<int32_t>();
    }
    if (v < INT32_MIN || v > INT32_MAX) return std::vector<int32_t>();
    out.push_back(static_cast<int32_t>(v));
  }
  return out;
}

Result<void> execute_batch(Database::Conn& conn, const char* sql) {
  char* message = nullptr;
  int rc = sqlite3_exec(conn.raw(), sql, nullptr, nullptr, &message);
  if (rc == SQLITE_OK) return {};
  std::string text = message ? message : sqlite3_errmsg(conn.raw());
  sqlite3_free(message);
  return Error{text};
}

Result<Transaction> Transaction::begin(Database::Conn& conn, Lock lock) {
  const bool nested = sqlite3_get_autocommit(conn.raw()) == 0;
  if (!nested) conn.doomed_by().clear();
  // Savepoints share one name: scopes end in the reverse order of their start, and one whose
  // undo failed dooms the whole transaction anyway.
  DW_CHECK(execute_batch(conn, nested                     ? "SAVEPOINT dw_scope"
                               : lock == Lock::kImmediate ? "BEGIN IMMEDIATE"
                                                          : "BEGIN"));
  return Transaction(&conn, nested);
}

Transaction::~Transaction() {
  if (conn_) (void)undo();
}

Result<void> Transaction::undo() {
  Database::Conn& conn = *std::exchange(conn_, nullptr);
  if (nested_) {
    auto done = execute_batch(conn, "ROLLBACK TO dw_scope; RELEASE dw_scope");
    if (!done.ok() && conn.doomed_by().empty()) conn.doomed_by() = done.error();
    return done;
  }
  conn.doomed_by().clear();
  // A failure SQLite answers by rolling back itself has already ended the transaction.
  if (sqlite3_get_autocommit(conn.raw())) return {};
  return execute_batch(conn, "ROLLBACK");
}

Result<void> Transaction::commit() {
  Database::Conn* conn = conn_;
  Result<void> done;
  if (!nested_ && !conn->doomed_by().empty()) {
    done = Error{conn->doomed_by()};
  } else {
    done = execute_batch(*conn, nested_ ? "RELEASE dw_scope" : "COMMIT");
    if (done.ok()) {
      conn_ = nullptr;
      return done;
    }
  }
  (void)undo();
  return done;
}

}  // namespace dw
