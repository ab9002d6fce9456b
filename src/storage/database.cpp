#include "storage/database.h"

#include <string>

namespace dw {

Result<std::shared_ptr<Database>> Database::open(const std::string& path) {
  sqlite3* db = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
              SQLITE_OPEN_EXRESCODE;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  auto fail = [&db](int code) -> Error {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return Error{text};
  };
  if (rc != SQLITE_OK) return fail(rc);
  rc = sqlite3_busy_timeout(db, 5000);
  if (rc != SQLITE_OK) return fail(rc);
  // Debian builds SQLite with foreign keys off by default; the schema relies on them.
  int enabled = 0;
  rc = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &enabled);
  if (rc != SQLITE_OK) return fail(rc);
  if (enabled != 1) {
    sqlite3_close(db);
    return Error{"foreign key enforcement could not be enabled"};
  }
  // In WAL mode (set on the file by init_schema) a commit with NORMAL sync costs no fsync: the
  // tracker commits every pass, and a crash of the program still loses nothing committed.
  // A file that cannot answer it (no database) is reported by the first real statement instead.
  (void)sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
  return std::shared_ptr<Database>(new Database(path, db));
}

Database::~Database() {
  background_.stop();  // it may use the connection
  statements_.clear();
  sqlite3_close(db_);
}

Database::Conn Database::lock() { return Conn(*this); }

}  // namespace dw
