#pragma once
// A database file with the schema and the seeded categories, rules and shield row, a pinned
// clock, UTC as the local zone, and the command table over an application state whose data
// directory is the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "commands/app_state.h"
#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "core/json.h"
#include "core/task_runtime.h"
#include "platform/fake/fake_platform.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw::testing {

class BackupTest : public ::testing::Test, protected SqlHelpers {
 protected:
  void SetUp() override {
    zone_.emplace("UTC");
    std::filesystem::create_directories(data_dir());
    db = open_database(data_dir() / "dayweaver.db");
    state_ = make_app_state(db, clock, platform_, tasks_, data_dir());
  }
  void TearDown() override {
    state_.reset();
    db.reset();
    zone_.reset();
  }

  // A database as the program leaves it after start-up.
  DatabasePtr open_database(const std::filesystem::path& path) {
    DatabasePtr opened = Database::open(path.string()).value();
    EXPECT_TRUE(init_schema(*opened, clock).ok());
    EXPECT_TRUE(seed_defaults(*opened).ok());
    return opened;
  }

  std::filesystem::path data_dir() const { return dir_.path() / "data"; }
  std::filesystem::path icon_dir() const { return data_dir() / "app_icons"; }
  std::filesystem::path scratch() const { return dir_.path(); }
  Database& database() override { return *db; }

  // The page's view of a command: the JSON text, or "error: " and the text.
  std::string call(std::string_view name, std::string_view args = "{}") {
    auto r = dispatch(*state_, name, args);
    return r.ok() ? r->dump() : "error: " + r.error();
  }
  Json call_json(std::string_view name, std::string_view args = "{}") {
    auto r = dispatch(*state_, name, args);
    EXPECT_TRUE(r.ok()) << name << ": " << r.error();
    if (!r.ok()) return Json();
    // A reply written ahead as text is read back as the page reads it.
    return r->is_raw() ? parse_json(r->dump()).value() : *r;
  }

  PinnedClock clock{at("2025-03-10T12:00:00Z")};
  DatabasePtr db;

 private:
  TempDir dir_;
  std::optional<ScopedZone> zone_;
  FakePlatform platform_{clock};
  TaskRuntime tasks_;
  std::shared_ptr<AppState> state_;
};

}  // namespace dw::testing
