#pragma once
// An in-memory database with the schema, the default categories and the preset rules, a pinned
// clock, helpers to add applications and events, and the time zone set for one test.

#include <gtest/gtest.h>

#include <string>

#include "commands/command.h"
#include "core/json.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/test_time.h"

namespace dw::testing {

class ReportsTest : public ::testing::Test, protected SqlHelpers {
 protected:
  void SetUp() override {
    db = Database::open(":memory:").value();
    ASSERT_TRUE(init_schema(*db, clock).ok());
    ASSERT_TRUE(seed_defaults(*db).ok());
  }

  Database& database() override { return *db; }

  void add_app(const std::string& id, const std::string& process, const std::string& display = "") {
    exec("INSERT INTO apps (app_id, process_name, display_name) VALUES (?1, ?2, ?3)", id, process,
         display.empty() ? process : display);
  }

  // Times as stored texts (UTC), so a test states exactly the instants it means.
  void add_event(const std::string& app_id, const std::string& start, const std::string& end,
                 int idle = 0) {
    exec(
        "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) "
        "VALUES (?1, ?2, ?3, ?4, ?5)",
        "ev" + std::to_string(++events_), start, end, app_id, idle);
  }

  // Runs a command body with arguments given as JSON text.
  template <class Body>
  Result<Json> call(Body body, const char* name, const std::string& args_json) {
    auto args = parse_json(args_json);
    EXPECT_TRUE(args.ok()) << args_json;
    return body(*db, CommandArgs(name, args.value()));
  }

  PinnedClock clock;
  DatabasePtr db;

 private:
  int events_ = 0;
};

}  // namespace dw::testing
