#include "storage/statement_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/database.h"
#include "storage/statement.h"

namespace dw {
namespace {

class StatementCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(":memory:");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = *opened;
    auto conn = db_->lock();
    ASSERT_TRUE(
        execute_batch(conn, "CREATE TABLE t (n INTEGER); INSERT INTO t VALUES (1), (2);").ok());
  }
  // Statements of this connection still stepping (holding a read open).
  int busy_statements() {
    auto conn = db_->lock();
    int busy = 0;
    for (sqlite3_stmt* s = sqlite3_next_stmt(conn.raw(), nullptr); s;
         s = sqlite3_next_stmt(conn.raw(), s)) {
      busy += sqlite3_stmt_busy(s);
    }
    return busy;
  }
  DatabasePtr db_;
};

// A kept statement comes back reset and unbound: the next use sees only its own parameters and
// the rows as they are now, and a read left half-way does not stay open.
TEST_F(StatementCacheTest, AKeptStatementStartsAfresh) {
  const char* sql = "SELECT n FROM t WHERE n >= ?1 ORDER BY n";
  {
    auto conn = db_->lock();
    auto first = query_optional(conn, sql, read_i64, 1);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(**first, 1);
  }
  EXPECT_EQ(busy_statements(), 0);
  auto conn = db_->lock();
  ASSERT_TRUE(execute(conn, "DELETE FROM t WHERE n = 1").ok());
  EXPECT_EQ(**query_optional(conn, sql, read_i64, 1), 2);
  auto st = Statement::prepare(conn, sql);
  ASSERT_TRUE(st.ok());
  EXPECT_FALSE(*st->step());  // nothing bound: ?1 is NULL, which no row reaches
}

// Two uses of one text at once each get a statement of their own.
TEST_F(StatementCacheTest, NestedUsesOfOneTextAreIndependent) {
  auto conn = db_->lock();
  const char* sql = "SELECT n FROM t ORDER BY n";
  auto outer = Statement::prepare(conn, sql);
  ASSERT_TRUE(outer.ok() && *outer->step());
  {
    auto inner = Statement::prepare(conn, sql);
    ASSERT_TRUE(inner.ok());
    EXPECT_NE(inner->raw(), outer->raw());
    EXPECT_EQ(*query_all(conn, sql, read_i64), (std::vector<int64_t>{1, 2}));
  }
  EXPECT_EQ(*outer->row().i64(0), 1);
  ASSERT_TRUE(*outer->step());
  EXPECT_EQ(*outer->row().i64(0), 2);
}

// A kept statement follows a changed schema, and a bad text still fails every time.
TEST_F(StatementCacheTest, SchemaChangesAndErrorsStayVisible) {
  auto conn = db_->lock();
  const char* sql = "SELECT * FROM t";
  {
    auto st = Statement::prepare(conn, sql);
    ASSERT_TRUE(st.ok());
    EXPECT_EQ(sqlite3_column_count(st->raw()), 1);
  }
  ASSERT_TRUE(execute_batch(conn, "ALTER TABLE t ADD COLUMN m TEXT").ok());
  auto st = Statement::prepare(conn, sql);
  ASSERT_TRUE(st.ok() && *st->step());
  EXPECT_EQ(sqlite3_column_count(st->raw()), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(Statement::prepare(conn, "SELECT nope FROM t").error(), "no such column: nope");
  }
}

// Texts built at run time beyond what is kept still run.
TEST_F(StatementCacheTest, ManyDistinctTextsStillRun) {
  auto conn = db_->lock();
  for (int i = 0; i < 600; ++i) {
    auto got = query_one(conn, "SELECT " + std::to_string(i), read_i64);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(*got, i);
  }
}

}  // namespace
}  // namespace dw
