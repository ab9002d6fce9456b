#pragma once
// A fresh in-memory database with the schema and seeds, a pinned clock, and helpers to write
// raw rows and read rows back through a row reader.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/json.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "support/sql.h"
#include "support/test_time.h"

namespace dw::testing {

// A JSON text the test itself wrote; a typo in it fails the test.
inline Json parse(std::string_view text) {
  auto r = parse_json(text);
  EXPECT_TRUE(r.ok()) << r.error() << " in " << text;
  return r.ok() ? *r : Json();
}

// The error text of a result, or "(ok)" when it succeeded.
template <class R>
std::string error_of(const R& result) {
  return result.ok() ? std::string("(ok)") : result.error();
}

class RecordsTest : public ::testing::Test, protected SqlHelpers {
 protected:
  void SetUp() override {
    auto opened = Database::open(":memory:");
    ASSERT_TRUE(opened.ok()) << opened.error();
    db_ = *opened;
    auto schema = init_schema(*db_, clock_);
    ASSERT_TRUE(schema.ok()) << schema.error();
    auto seed = seed_defaults(*db_);
    ASSERT_TRUE(seed.ok()) << seed.error();
  }

  Database& database() override { return *db_; }

  // The first row of `sql` read by `read`; "Query returned no rows" when there is none.
  template <class Reader>
  auto read_one(std::string_view sql, Reader read) {
    auto conn = db_->lock();
    return query_one(conn, sql, read);
  }

  // Every readable row of `sql`.
  template <class Reader>
  auto read_skip(std::string_view sql, Reader read) {
    auto conn = db_->lock();
    return query_skip(conn, sql, read);
  }

  static Json parse(std::string_view text) { return testing::parse(text); }

  DatabasePtr db_;
  PinnedClock clock_;
};

}  // namespace dw::testing
