#include "storage/database.h"

#include <gtest/gtest.h>

#include "core/clock.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "support/temp_dir.h"

namespace dw::testing {
namespace {

TEST(DatabaseTest, AnInitialisedFileRunsInWalModeWithNormalSync) {
  TempDir dir;
  auto db = Database::open((dir / "dayweaver.db").string());
  ASSERT_TRUE(db.ok()) << db.error();
  ASSERT_TRUE(init_schema(**db, system_clock()).ok());
  {
    auto conn = (*db)->lock();
    EXPECT_EQ(*query_one(conn, "PRAGMA journal_mode", read_text), "wal");
    EXPECT_EQ(*query_one(conn, "PRAGMA synchronous", read_i64), 1);  // NORMAL
    ASSERT_TRUE(execute_batch(conn, "CREATE TABLE t (x); INSERT INTO t VALUES (1);").ok());
  }
  // A second connection (another start, a backup reader) sees what the first committed.
  auto other = Database::open((dir / "dayweaver.db").string());
  ASSERT_TRUE(other.ok()) << other.error();
  auto conn = (*other)->lock();
  EXPECT_EQ(*query_one(conn, "SELECT count(*) FROM t", read_i64), 1);
  EXPECT_EQ(*query_one(conn, "PRAGMA journal_mode", read_text), "wal");
}

TEST(DatabaseTest, MemoryDatabasesOpenAsBefore) {
  auto db = Database::open(":memory:");
  ASSERT_TRUE(db.ok()) << db.error();
  auto conn = (*db)->lock();
  EXPECT_EQ(*query_one(conn, "PRAGMA journal_mode", read_text), "memory");
}

}  // namespace
}  // namespace dw::testing
