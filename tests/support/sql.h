#pragma once
// Raw SQL for setting up and checking a test's database; a failing statement fails the test
// with the statement in the message.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "storage/database.h"
#include "storage/statement.h"

namespace dw::testing {

// One statement bound to `args`; without arguments, any number of statements.
template <class... Args>
void sql_exec(Database& db, std::string_view sql, const Args&... args) {
  auto conn = db.lock();
  Result<void> done;
  if constexpr (sizeof...(Args) == 0) {
    done = execute_batch(conn, std::string(sql).c_str());
  } else {
    auto changed = execute(conn, sql, args...);
    if (!changed.ok()) done = std::move(changed).take_error();
  }
  ASSERT_TRUE(done.ok()) << done.error() << "\n" << sql;
}

// The integer in the first column of the first row; -1 when there is none.
template <class... Args>
int64_t sql_int(Database& db, std::string_view sql, const Args&... args) {
  auto conn = db.lock();
  auto r = query_one(conn, sql, read_i64, args...);
  EXPECT_TRUE(r.ok()) << r.error() << "\n" << sql;
  return r.value_or(-1);
}

// The text in the first column of the first row; "<error>" when there is none.
template <class... Args>
std::string sql_text(Database& db, std::string_view sql, const Args&... args) {
  auto conn = db.lock();
  auto r = query_one(conn, sql, read_text, args...);
  EXPECT_TRUE(r.ok()) << r.error() << "\n" << sql;
  return r.value_or("<error>");
}

// exec / scalar / text on the fixture's database, which `database()` names.
class SqlHelpers {
 protected:
  virtual ~SqlHelpers() = default;
  virtual Database& database() = 0;

  template <class... Args>
  void exec(std::string_view sql, const Args&... args) {
    sql_exec(database(), sql, args...);
  }
  template <class... Args>
  int64_t scalar(std::string_view sql, const Args&... args) {
    return sql_int(database(), sql, args...);
  }
  template <class... Args>
  std::string text(std::string_view sql, const Args&... args) {
    return sql_text(database(), sql, args...);
  }
};

}  // namespace dw::testing
