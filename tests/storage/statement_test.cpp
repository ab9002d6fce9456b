#include "storage/statement.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "storage/database.h"

namespace dw {
namespace {

class StatementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = Database::open(":memory:");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = *opened;
    auto conn = db_->lock();
    ASSERT_TRUE(execute_batch(conn,
                              "CREATE TABLE t (name TEXT, n INTEGER, r REAL, f INTEGER, d TEXT);"
                              "INSERT INTO t VALUES (NULL, 5000000000, 1.5, 2, "
                              "'2025-03-01 08:15:30+00:00');"
                              "INSERT INTO t VALUES ('ok', 7, 2, 1, '2025-03-01 08:15:30');")
                    .ok());
  }
  DatabasePtr db_;
};

TEST_F(StatementTest, ColumnReadsFollowTheStoredType) {
  auto conn = db_->lock();
  auto st = Statement::prepare(conn, "SELECT name, n, r, f, d FROM t ORDER BY rowid");
  ASSERT_TRUE(st.ok());
  ASSERT_TRUE(*st->step());
  Row row = st->row();
  EXPECT_EQ(row.text(0).error(), "Invalid column type Null at index: 0, name: name");
  EXPECT_FALSE(row.opt_text(0)->has_value());
  EXPECT_EQ(row.i32(1).error(), "Integer 5000000000 out of range at index 1");
  EXPECT_EQ(*row.i64(1), 5000000000);
  EXPECT_EQ(row.i64(2).error(), "Invalid column type Real at index: 2, name: r");
  EXPECT_EQ(*row.real(2), 1.5);
  EXPECT_FALSE(*row.flag(3));
  EXPECT_TRUE(*row.flag_nonzero(3));
  EXPECT_EQ(row.text(9).error(), "Invalid column index: 9");
  const DateTime fallback = DateTime::from_unix(1);
  EXPECT_EQ(row.datetime(4, fallback)->seconds, 1740816930);
  ASSERT_TRUE(*st->step());
  row = st->row();
  EXPECT_EQ(*row.real(2), 2.0);  // integers convert to reals
  EXPECT_TRUE(*row.flag(3));
  EXPECT_EQ(*row.datetime(4, fallback), fallback);  // no offset: unparsable
  EXPECT_FALSE(row.opt_datetime(4)->has_value());
}

TEST_F(StatementTest, BindingCountsAndOneRowReads) {
  auto conn = db_->lock();
  auto wrong = execute(conn, "UPDATE t SET n = ?1 WHERE name = ?2", 1);
  EXPECT_EQ(wrong.error(), "Wrong number of parameters passed to query. Got 1, needed 2");
  auto none = query_one(conn, "SELECT n FROM t WHERE name = ?1", read_i64, "missing");
  EXPECT_EQ(none.error(), "Query returned no rows");
  auto opt = query_optional(conn, "SELECT n FROM t WHERE name = ?1", read_i64, "missing");
  ASSERT_TRUE(opt.ok());
  EXPECT_FALSE(opt->has_value());
  auto changed = execute(conn, "UPDATE t SET n = ?1 WHERE name = ?2", std::optional<int64_t>(),
                         std::string("ok"));
  ASSERT_TRUE(changed.ok());
  EXPECT_EQ(*changed, 1);
}

TEST_F(StatementTest, ListPolicies) {
  auto conn = db_->lock();
  auto skip = query_skip(conn, "SELECT name FROM t ORDER BY rowid", read_text);
  ASSERT_TRUE(skip.ok());
  EXPECT_EQ(*skip, std::vector<std::string>{"ok"});
  auto all = query_all(conn, "SELECT name FROM t ORDER BY rowid", read_text);
  EXPECT_EQ(all.error(), "Invalid column type Null at index: 0, name: name");
}

TEST_F(StatementTest, AStepErrorFailsTheListInsteadOfEndingIt) {
  auto conn = db_->lock();
  // The second row's value fails while stepping, after the first row was read.
  const char* sql =
      "SELECT CASE WHEN rowid = 1 THEN 'first' ELSE abs(-9223372036854775807 - 1) END FROM t "
      "ORDER BY rowid";
  EXPECT_EQ(query_skip(conn, sql, read_text).error(), "integer overflow");
  EXPECT_EQ(query_all(conn, sql, read_text).error(), "integer overflow");
}

TEST_F(StatementTest, IntListAndTransactions) {
  auto conn = db_->lock();
  auto lists = query_all(
      conn, "SELECT column1 FROM (VALUES ('[7,14]'), (NULL), ('nope'), ('[1,99999999999]'))",
      [](const Row& r) { return r.int_list(0); });
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_EQ((*lists)[0], (std::vector<int32_t>{7, 14}));
  EXPECT_TRUE((*lists)[1].empty());
  EXPECT_TRUE((*lists)[2].empty());
  EXPECT_TRUE((*lists)[3].empty());
  {
    auto tx = Transaction::begin(conn);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(execute(conn, "DELETE FROM t").ok());
  }  // rolled back
  EXPECT_EQ(*query_one(conn, "SELECT COUNT(*) FROM t", read_i64), 2);
}

TEST_F(StatementTest, NestedScopesUndoTheirOwnWorkAndTheOutermostEndsTheTransaction) {
  auto conn = db_->lock();
  auto rows = [&conn] { return query_one(conn, "SELECT COUNT(*) FROM t", read_i64).value(); };
  auto insert = [&conn] { ASSERT_TRUE(execute(conn, "INSERT INTO t (n) VALUES (1)").ok()); };
  {
    Transaction outer = Transaction::begin(conn).value();
    insert();
    {
      Transaction undone = Transaction::begin(conn).value();
      insert();
    }
    EXPECT_EQ(rows(), 3);
    Transaction kept = Transaction::begin(conn, Transaction::Lock::kImmediate).value();
    insert();
    ASSERT_TRUE(kept.commit().ok());
    EXPECT_EQ(sqlite3_get_autocommit(conn.raw()), 0);
    ASSERT_TRUE(outer.commit().ok());
  }
  EXPECT_EQ(rows(), 4);
  EXPECT_NE(sqlite3_get_autocommit(conn.raw()), 0);

  // A nested scope that cannot undo its work (its savepoint is gone, as on a damaged file) leaves
  // the transaction nothing but a rollback: the outermost commit answers the failure instead.
  {
    Transaction outer = Transaction::begin(conn).value();
    insert();
    {
      Transaction lost = Transaction::begin(conn).value();
      insert();
      ASSERT_TRUE(execute_batch(conn, "RELEASE dw_scope").ok());
    }
    EXPECT_FALSE(outer.commit().ok());
  }
  EXPECT_EQ(rows(), 4);
  EXPECT_NE(sqlite3_get_autocommit(conn.raw()), 0);
}

}  // namespace
}  // namespace dw
