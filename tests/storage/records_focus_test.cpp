#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records_fixture.h"
#include "storage/focus_records.h"

namespace dw {
namespace {

using testing::RecordsTest;

using FocusRecordsTest = RecordsTest;

std::vector<std::string> ids(const std::vector<FocusRule>& rules) {
  std::vector<std::string> out;
  for (const FocusRule& r : rules) out.push_back(r.rule_id);
  return out;
}

TEST_F(FocusRecordsTest, ActiveSessionIsTheLatestActiveRow) {
  auto none = find_active_focus_session(*db_);
  ASSERT_TRUE(none.ok()) << none.error();
  EXPECT_FALSE(none->has_value());

  exec(
      "INSERT INTO focus_sessions VALUES "
      "('s1', '2025-03-01T08:00:00+00:00', 1500, 'active', NULL, NULL),"
      "('s2', '2025-03-01T09:00:00.5+00:00', 3000, 'active', NULL, 'goal-1'),"
      "('s3', '2025-03-01T10:00:00+00:00', 1500, 'completed', '2025-03-01T10:25:00+00:00', "
      "NULL);");
  auto active = find_active_focus_session(*db_);
  ASSERT_TRUE(active.ok()) << active.error();
  ASSERT_TRUE(active->has_value());
  EXPECT_EQ(to_json(**active).dump(),
            R"({"id":"s2","startedAt":"2025-03-01T09:00:00.5+00:00","targetSec":3000,)"
            R"("status":"active","endedAt":null,"goalId":"goal-1"})");

  auto ended = read_one(
      "SELECT id, started_at, target_sec, status, ended_at, goal_id FROM focus_sessions "
      "WHERE id = 's3'",
      map_focus_session_row);
  ASSERT_TRUE(ended.ok()) << ended.error();
  EXPECT_EQ(to_json(*ended).dump(),
            R"({"id":"s3","startedAt":"2025-03-01T10:00:00+00:00","targetSec":1500,)"
            R"("status":"completed","endedAt":"2025-03-01T10:25:00+00:00","goalId":null})");

  // An unreadable active row is an error, not an absent session.
  exec("UPDATE focus_sessions SET target_sec = 'long' WHERE id = 's2'");
  EXPECT_EQ(find_active_focus_session(*db_).error(),
            "Invalid column type Text at index: 2, name: target_sec");
}

TEST_F(FocusRecordsTest, FocusRulesSplitIntoBlockAndAllowLists) {
  exec(
      "DELETE FROM rules;"
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score, "
      "enabled, is_focus_whitelist) VALUES "
      "('a-allow-and-blocking', 'domain', 'docs.rs', NULL, -1.0, 1, 1),"
      "('b-mild', 'process', 'Slack', NULL, -0.5, 1, 0),"
      "('c-block', 'domain', 'youtube.com', NULL, -1.0, 1, 0),"
      "('d-null-flag', 'process', 'Steam', NULL, -2.0, 1, NULL),"
      "('e-disabled', 'process', 'Code', NULL, 1.0, 0, 1),"
      "('f-classified', 'Process', 'Game', 'cat_media', -1.5, 1, 0),"
      "('g-allow', 'title', 'Docs', NULL, 1.0, 1, 1),"
      "('h-flag-two', 'domain', 'x.com', NULL, -1.0, 1, 2);");
  auto lists = load_focus_rules(*db_);
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_EQ(ids(lists->block), (std::vector<std::string>{"c-block", "f-classified", "h-flag-two"}));
  EXPECT_EQ(ids(lists->allow), (std::vector<std::string>{"a-allow-and-blocking", "g-allow"}));
  EXPECT_EQ(write_focus_rules_json(lists->block).dump(),
            R"([{"ruleId":"c-block","pattern":"youtube.com","matchType":"domain",)"
            R"("isWhitelist":false},{"ruleId":"f-classified","pattern":"Game",)"
            R"("matchType":"Process","isWhitelist":false},{"ruleId":"h-flag-two",)"
            R"("pattern":"x.com","matchType":"domain","isWhitelist":false}])");
  EXPECT_EQ(write_focus_rules_json({}).dump(), "[]");
}

TEST_F(FocusRecordsTest, SeededRulesAreNoFocusRules) {
  auto lists = load_focus_rules(*db_);
  ASSERT_TRUE(lists.ok()) << lists.error();
  EXPECT_TRUE(lists->block.empty());
  EXPECT_TRUE(lists->allow.empty());
}

TEST_F(FocusRecordsTest, HistoryComputesActualSecondsAndRate) {
  struct Case {
    const char* started;
    const char* ended;  // SQL literal
    int64_t target;
    uint64_t actual;
    double rate;
  };
  const Case cases[] = {
      {"2025-03-01T08:00:00+00:00", "'2025-03-01T08:30:00+00:00'", 1500, 1800, 1.0},
      {"2025-03-01T08:00:00+00:00", "'2025-03-01T08:25:00.9+00:00'", 3000, 1500, 0.5},
      {"2025-03-01T08:00:00+00:00", "'2025-03-01T16:10:00+08:00'", 1200, 600, 0.5},
      {"2025-03-01T08:00:00+00:00", "NULL", 1500, 0, 0.0},
      {"2025-03-01T08:00:00+00:00", "'2025-03-01 08:25:00'", 1500, 0, 0.0},  // start-up cancel
      {"2025-03-01T08:00:00+00:00", "'2025-03-01T07:00:00+00:00'", 1500, 0, 0.0},
      {"2025-03-01T08:00:00+00:00", "'2025-03-01T08:30:00+00:00'", 0, 1800, 0.0},
      // An unreadable start does not count from 1970.
      {"garbage", "'2025-03-01T08:30:00+00:00'", 1500, 0, 0.0},
  };
  for (const Case& c : cases) {
    const std::string sql = std::string("SELECT 's', '") + c.started + "', " +
                            std::to_string(c.target) + ", 'completed', " + c.ended + ", 3";
    auto entry = read_one(sql, map_focus_history_row);
    ASSERT_TRUE(entry.ok()) << sql << ": " << entry.error();
    EXPECT_EQ(entry->actual_sec, c.actual) << sql;
    EXPECT_EQ(entry->focus_rate, c.rate) << sql;
  }

  auto entry = read_one(
      "SELECT 's', '2025-03-01T08:00:00+00:00', 3000, 'completed', "
      "'2025-03-01T08:25:00+00:00', 4294967298",
      map_focus_history_row);
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_EQ(to_json(*entry).dump(),
            R"({"id":"s","startedAt":"2025-03-01T08:00:00+00:00","targetSec":3000,)"
            R"("actualSec":1500,"focusRate":0.5,"interruptionCount":2,"status":"completed"})");
  EXPECT_EQ(read_one("SELECT 's', '2025-03-01T08:00:00+00:00', NULL AS target_sec, "
                     "'completed', NULL, 0",
                     map_focus_history_row)
                .error(),
            "Invalid column type Null at index: 2, name: target_sec");
}

TEST_F(FocusRecordsTest, InterruptionsFallBackToTheAppId) {
  exec(
      "INSERT INTO focus_interruptions VALUES "
      "('i1', 's', 'com.valve.steam', NULL, '2025-03-01T08:05:00+00:00'),"
      "('i2', 's', 'slack', 'Slack', '2025-03-01T08:10:00+00:00');");
  auto interruptions = read_skip(
      "SELECT app_id, COALESCE(app_display_name, app_id), interrupted_at FROM "
      "focus_interruptions WHERE session_id = 's' ORDER BY interrupted_at",
      map_focus_interruption_row);
  ASSERT_TRUE(interruptions.ok()) << interruptions.error();
  ASSERT_EQ(interruptions->size(), 2u);
  EXPECT_EQ(to_json((*interruptions)[0]).dump(),
            R"({"appId":"com.valve.steam","appDisplayName":"com.valve.steam",)"
            R"("interruptedAt":"2025-03-01T08:05:00+00:00"})");
  EXPECT_EQ(to_json((*interruptions)[1]).dump(), R"({"appId":"slack","appDisplayName":"Slack",)"
                                                 R"("interruptedAt":"2025-03-01T08:10:00+00:00"})");
}

TEST_F(FocusRecordsTest, MilestoneSeenIsAnyNonZeroValue) {
  exec(
      "INSERT INTO milestone_events VALUES "
      "('m1', 'focus_25min', '2025-03-01T08:25:00+00:00', 0, '2025-03-01T09:25:00+00:00'),"
      "('m2', 'focus_50min', '2025-03-01T08:50:00+00:00', 2, '2025-03-01T09:50:00+00:00');");
  auto events = read_skip(
      "SELECT id, milestone_type, triggered_at, seen, cooldown_until FROM milestone_events "
      "ORDER BY triggered_at ASC",
      map_milestone_event_row);
  ASSERT_TRUE(events.ok()) << events.error();
  ASSERT_EQ(events->size(), 2u);
  EXPECT_EQ(to_json((*events)[0]).dump(),
            R"({"id":"m1","milestoneType":"focus_25min","triggeredAt":"2025-03-01T08:25:00+00:00",)"
            R"("seen":false,"cooldownUntil":"2025-03-01T09:25:00+00:00"})");
  EXPECT_TRUE((*events)[1].seen);
  EXPECT_EQ(read_one("SELECT 'm', 't', 'x', 'no' AS seen, 'y'", map_milestone_event_row).error(),
            "Invalid column type Text at index: 3, name: seen");
}

}  // namespace
}  // namespace dw
