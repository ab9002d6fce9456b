#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "focus_fixture.h"

namespace dw {
namespace {

using ::testing::StartsWith;

class FocusMilestonesTest : public testing::FocusTest {
 protected:
  void add_milestone(const char* id, const char* type, const char* at, int seen = 0) {
    exec(
        "INSERT INTO milestone_events (id, milestone_type, triggered_at, seen, cooldown_until) "
        "VALUES (?1, ?2, ?3, ?4, '2025-03-01T10:00:00+00:00')",
        id, type, at, seen);
  }
  std::string unseen() {
    return text(
        "SELECT ifnull(group_concat(id, ','), '') FROM "
        "(SELECT id FROM milestone_events WHERE seen = 0 ORDER BY id)");
  }
};

TEST_F(FocusMilestonesTest, PendingOldestFirstThenMarkedSeen) {
  EXPECT_EQ(reply("get_pending_milestones"), "[]");
  add_milestone("m2", "focus_60min", "2025-03-01T09:30:00+00:00");
  add_milestone("m1", "focus_25min", "2025-03-01T08:55:00+00:00");
  add_milestone("m0", "focus_25min", "2025-03-01T08:00:00+00:00", 1);
  EXPECT_EQ(
      reply("get_pending_milestones"),
      R"([{"id":"m1","milestoneType":"focus_25min","triggeredAt":"2025-03-01T08:55:00+00:00",)"
      R"("seen":false,"cooldownUntil":"2025-03-01T10:00:00+00:00"},)"
      R"({"id":"m2","milestoneType":"focus_60min","triggeredAt":"2025-03-01T09:30:00+00:00",)"
      R"("seen":false,"cooldownUntil":"2025-03-01T10:00:00+00:00"}])");

  // Unknown, repeated and already seen ids are no error.
  EXPECT_EQ(reply("mark_milestones_seen", R"({"ids":["m1","m1","m0","nobody"]})"), "null");
  EXPECT_EQ(unseen(), "m2");
  EXPECT_EQ(text("SELECT cooldown_until FROM milestone_events WHERE id = 'm1'"),
            "2025-03-01T10:00:00+00:00");
  EXPECT_EQ(reply("mark_milestones_seen", R"({"ids":["m2"]})"), "null");
  EXPECT_EQ(reply("get_pending_milestones"), "[]");
}

TEST_F(FocusMilestonesTest, AnEmptyListTouchesNothing) {
  add_milestone("m1", "focus_25min", "2025-03-01T08:55:00+00:00");
  exec("ALTER TABLE milestone_events RENAME TO gone");
  EXPECT_EQ(reply("mark_milestones_seen", R"({"ids":[]})"), "null");
  EXPECT_EQ(reply("mark_milestones_seen", R"({"ids":["m1"]})"),
            "err: 标记里程碑失败: no such table: milestone_events");
}

TEST_F(FocusMilestonesTest, MoreIdsThanTheEngineBindsMarksNothing) {
  add_milestone("m1", "focus_25min", "2025-03-01T08:55:00+00:00");
  int limit = 0;
  {
    auto conn = db->lock();
    limit = sqlite3_limit(conn.raw(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
  }
  std::string args = R"({"ids":["m1")";
  for (int i = 0; i < limit; ++i) args += R"(,"x")";
  args += "]}";
  EXPECT_THAT(reply("mark_milestones_seen", args), StartsWith("err: 标记里程碑失败: "));
  EXPECT_EQ(unseen(), "m1");
}

TEST_F(FocusMilestonesTest, OneUnreadableRowFailsTheList) {
  add_milestone("m1", "focus_25min", "2025-03-01T08:55:00+00:00");
  add_milestone("m2", "focus_60min", "2025-03-01T09:30:00+00:00");
  exec("UPDATE milestone_events SET cooldown_until = x'00' WHERE id = 'm2'");
  EXPECT_EQ(reply("get_pending_milestones"),
            "err: 获取里程碑失败: Invalid column type Blob at index: 4, name: cooldown_until");
}

TEST_F(FocusMilestonesTest, IdsMustBeAListOfTexts) {
  for (const char* args : {R"({})", R"({"ids":"m1"})", R"({"ids":[1]})", R"({"ids":null})"}) {
    EXPECT_THAT(reply("mark_milestones_seen", args),
                StartsWith("err: invalid args `ids` for command `mark_milestones_seen`"))
        << args;
  }
}

}  // namespace
}  // namespace dw
