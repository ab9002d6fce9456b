// The damaged copies of the fault harnesses: whatever the seed, every scan of a large table or
// index meets the damage, while the settings the harnesses write stay readable and writable.

#include "damage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>
#include <string>

#include "storage/database.h"
#include "storage/schema.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw {
namespace {

using faults::DamagedPage;
using ::testing::Contains;
using ::testing::Field;

// What a statement on a connection of its own answers: its first column, "ok" when there is
// none, or its error text.
std::string run(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  std::string answer = "ok";
  char* error = nullptr;
  sqlite3_exec(
      db, sql,
      [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "NULL";
        return 0;
      },
      &answer, &error);
  if (error) answer = error;
  sqlite3_free(error);
  sqlite3_close(db);
  return answer;
}

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::PinnedClock clock;
    {
      auto db = Database::open(history_.string()).value();
      ASSERT_TRUE(init_schema(*db, clock).ok());
    }
    ASSERT_TRUE(faults::add_history(history_, testing::at("2026-03-05T02:00:00Z"), 3000).ok());
  }

  std::filesystem::path copy() {
    const auto file = dir_ / "dayweaver.db";
    std::filesystem::copy_file(history_, file, std::filesystem::copy_options::overwrite_existing);
    return file;
  }

  testing::TempDir dir_;
  std::filesystem::path history_ = dir_ / "history.db";
};

TEST_F(DamageTest, TheHistoryGivesTheEventsTableAndIndexesInteriorPages) {
  EXPECT_EQ(run(history_, "SELECT count(*) FROM activity_events"), "3000");
  EXPECT_EQ(run(history_,
                "SELECT count(DISTINCT name) FROM dbstat WHERE pagetype = 'internal' AND name IN "
                "('activity_events', 'idx_events_span', 'idx_events_ts_start')"),
            "3");
}

TEST_F(DamageTest, EveryScanOfTheEventsMeetsTheDamageAndTheSettingsStayWritable) {
  for (uint64_t seed : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const auto file = copy();
    std::mt19937_64 rng(seed);
    auto pages = faults::damage_pages(file, rng);
    ASSERT_TRUE(pages.ok()) << pages.error();
    EXPECT_THAT(*pages, Contains(Field(&DamagedPage::index, true)));
    EXPECT_THAT(*pages, Contains(Field(&DamagedPage::index, false)));
    for (const DamagedPage& p : *pages) {
      EXPECT_EQ(p.btree.find("settings"), std::string::npos) << faults::describe(*pages);
    }
    for (const char* scan :
         {"SELECT count(*) FROM activity_events NOT INDEXED WHERE app_id != ''",
          "SELECT count(*) FROM activity_events INDEXED BY idx_events_span WHERE ts_start > ''",
          "SELECT count(*) FROM activity_events INDEXED BY idx_events_ts_start "
          "WHERE ts_start > ''"}) {
      const std::string answer = run(file, scan);
      EXPECT_TRUE(faults::tells_of_damage(answer)) << scan << ": " << answer;
    }
    EXPECT_EQ(run(file, "INSERT INTO settings (key, value) VALUES ('k', 'v')"), "ok");
    EXPECT_EQ(faults::read_setting(file, "k").value_or("<error>"), "v");
  }
}

}  // namespace
}  // namespace dw
