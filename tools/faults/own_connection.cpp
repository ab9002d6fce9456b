#include "own_connection.h"

#include <fmt/format.h>

namespace dw::faults {

OwnConnection::OwnConnection(const std::filesystem::path& file, int flags) {
  if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    open_error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
  }
}

OwnConnection::~OwnConnection() { sqlite3_close(db_); }

Result<void> OwnConnection::each(const std::string& sql, const std::vector<std::string>& texts,
                                 const std::function<void(const Row&)>& row) {
  if (open_error_) return Error{*open_error_};
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
    return Error{fmt::format("{}: {}", sql, sqlite3_errmsg(db_))};
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    sqlite3_bind_text(st, static_cast<int>(i + 1), texts[i].data(),
                      static_cast<int>(texts[i].size()), SQLITE_STATIC);
  }
  Row columns(sqlite3_column_count(st));
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
      const unsigned char* text = sqlite3_column_text(st, i);
      columns[i] =
          text ? std::optional<std::string>(reinterpret_cast<const char*>(text)) : std::nullopt;
    }
    if (row) row(columns);
  }
  std::optional<Error> failed;
  if (rc != SQLITE_DONE) failed = Error{fmt::format("{}: {}", sql, sqlite3_errmsg(db_))};
  sqlite3_finalize(st);
  if (failed) return *failed;
  return {};
}

}  // namespace dw::faults
