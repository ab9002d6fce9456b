#pragma once
// The one SQLite connection of the process, behind a blocking, non-re-entrant lock. Every
// database function takes the lock for its whole duration (Database::lock()).

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>

#include "core/result.h"
#include "storage/background_job.h"
#include "storage/statement_cache.h"

namespace dw {

class Database {
 public:
  // Opens (creating when missing) with READWRITE, CREATE, URI, NOMUTEX and EXRESCODE, a busy
  // timeout of 5000 ms and foreign keys enforced. ":memory:" works for tests.
  static Result<std::shared_ptr<Database>> open(const std::string& path);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  const std::string& path() const { return path_; }

  // Holding a Conn is holding the connection lock.
  class Conn {
   public:
    sqlite3* raw() const { return db_->db_; }
    StatementCache& statements() const { return db_->statements_; }
    // Why the open transaction may only end in a rollback: a savepoint inside it could not undo
    // its work (Transaction, statement.h). Empty while it may commit.
    std::string& doomed_by() const { return db_->doomed_by_; }

   private:
    friend class Database;
    explicit Conn(Database& db) : db_(&db), lock_(db.mutex_) {}
    Database* db_;
    std::unique_lock<std::mutex> lock_;
  };
  Conn lock();

  // What is prepared for the connection off its lock (event_totals.h).
  BackgroundJob& background() { return background_; }

 private:
  Database(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}
  std::string path_;
  sqlite3* db_;
  StatementCache statements_;
  std::string doomed_by_;
  std::mutex mutex_;
  BackgroundJob background_;
};

using DatabasePtr = std::shared_ptr<Database>;

}  // namespace dw
