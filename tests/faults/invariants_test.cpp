// The invariant checker of the fault harnesses: each broken invariant is reported, and only in
// the runs it applies to.

#include "invariants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "storage/database.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw {
namespace {

using faults::check_invariants;
using faults::InvariantScope;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class InvariantsTest : public ::testing::Test, protected testing::SqlHelpers {
 protected:
  void SetUp() override {
    db_ = Database::open(file().string()).value();
    ASSERT_TRUE(init_schema(*db_, clock_).ok());
    exec("INSERT INTO apps (app_id, process_name, display_name) VALUES ('code', 'code', 'Code')");
    event("e1", "2025-03-01T09:00:00+00:00", "2025-03-01T09:00:10+00:00");
    event("e2", "2025-03-01T09:00:10+00:00", "2025-03-01T09:01:00.5+00:00");
    exec(
        "INSERT INTO point_logs (log_id, source, points, description, created_at) VALUES "
        "('p1', 'share', 7, 'x', '2025-03-01T09:00:00+00:00'), "
        "('p2', 'share', -2, 'x', '2025-03-01T09:00:00+00:00')");
    exec(
        "INSERT OR REPLACE INTO user_level (id, total_points, current_level, points_to_next, "
        "updated_at) VALUES ('main', 5, 1, 95, '2025-03-01T09:00:00+00:00')");
  }

  Database& database() override { return *db_; }
  std::filesystem::path file() const { return dir_ / "dayweaver.db"; }

  void event(const char* id, const char* start, const char* end) {
    exec("INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES (?1, ?2, ?3, 'code')",
         std::string(id), std::string(start), std::string(end));
  }
  std::vector<std::string> check(InvariantScope scope = {}) {
    return check_invariants(file(), scope);
  }

  testing::TempDir dir_;
  testing::PinnedClock clock_;
  std::shared_ptr<Database> db_;
};

TEST_F(InvariantsTest, AProgramWrittenDatabaseHasNoFinding) { EXPECT_THAT(check(), IsEmpty()); }

TEST_F(InvariantsTest, AnEventEndingBeforeItStartsIsReportedInEveryRun) {
  event("back", "2025-03-01T10:00:00+00:00", "2025-02-28T10:00:00+00:00");
  const auto expected = ElementsAre(HasSubstr("event back ends before it starts"));
  EXPECT_THAT(check({.program_written = false, .clock_forward = false}), expected);
}

TEST_F(InvariantsTest, OverlapsCountOnlyWhileTheClockMovedForward) {
  event("e3", "2025-03-01T09:00:30+00:00", "2025-03-01T09:02:00+00:00");
  EXPECT_THAT(check(), ElementsAre(HasSubstr("events e2 and e3 overlap")));
  EXPECT_THAT(check({.program_written = true, .clock_forward = false}), IsEmpty());
}

TEST_F(InvariantsTest, TwoActiveFocusSessionsAreReported) {
  exec(
      "INSERT INTO focus_sessions (id, started_at, target_sec, status) VALUES "
      "('f1', '2025-03-01T09:00:00+00:00', 60, 'active'), "
      "('f2', '2025-03-01T09:01:00+00:00', 60, 'active')");
  EXPECT_THAT(check({.program_written = false, .clock_forward = false}),
              ElementsAre("2 focus sessions are active"));
}

TEST_F(InvariantsTest, PointsAndDatesCountOnlyForWhatTheProgramWrote) {
  exec("UPDATE user_level SET total_points = 6");
  exec(
      "INSERT INTO check_ins (date, active_sec, focus_sec, efficiency, is_valid, is_makeup, "
      "created_at) VALUES ('2024-02-30', 0, 0, 0, 0, 0, '2025-03-01T09:00:00+00:00')");
  EXPECT_THAT(check(), ElementsAre("level total 6 differs from the point log's sum 5",
                                   HasSubstr("check_ins.date holds \"2024-02-30\"")));
  EXPECT_THAT(check({.program_written = false, .clock_forward = true}), IsEmpty());
}

TEST_F(InvariantsTest, ARowWithoutItsParentIsReported) {
  exec("PRAGMA foreign_keys = OFF");
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
      "('orphan', '2025-03-01T10:00:00+00:00', '2025-03-01T10:00:01+00:00', 'gone')");
  EXPECT_THAT(check(), ElementsAre(HasSubstr("foreign_key_check: activity_events row")));
}

}  // namespace
}  // namespace dw
