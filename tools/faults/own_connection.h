#pragma once
// A connection of the harnesses' own to a database file, opened past the program's storage layer,
// so that a fault there cannot hide one here.

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"

namespace dw::faults {

class OwnConnection {
 public:
  using Row = std::vector<std::optional<std::string>>;  // the columns as text; null → nullopt

  // Read-write without create by default: a file left by a killed process recovers its journal.
  explicit OwnConnection(const std::filesystem::path& file, int flags = SQLITE_OPEN_READWRITE);
  ~OwnConnection();
  OwnConnection(const OwnConnection&) = delete;
  OwnConnection& operator=(const OwnConnection&) = delete;

  // Why the file could not be opened, or none.
  const std::optional<std::string>& open_error() const { return open_error_; }

  // Runs one statement with `texts` bound in order and calls `row` for each row; the error
  // names the statement.
  Result<void> each(const std::string& sql, const std::vector<std::string>& texts,
                    const std::function<void(const Row&)>& row = {});
  Result<void> each(const std::string& sql, const std::function<void(const Row&)>& row = {}) {
    return each(sql, {}, row);
  }

 private:
  sqlite3* db_ = nullptr;
  std::optional<std::string> open_error_;
};

}  // namespace dw::faults
