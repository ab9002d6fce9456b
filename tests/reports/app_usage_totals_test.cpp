// The kept per-application totals against a straight scan of every event, after every kind of
// write the events can see.

#include "storage/app_usage_totals.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/saturating.h"
#include "reports/app_categories.h"
#include "reports_fixture.h"
#include "storage/app_records.h"
#include "support/temp_dir.h"

namespace dw::testing {
namespace {

using Usage = std::map<std::string, std::pair<int64_t, std::optional<std::string>>>;

// Every event in table order: saturating seconds, greatest end text.
Usage scanned(Database& db) {
  auto conn = db.lock();
  Usage usage;
  Statement st = Statement::prepare(conn,
                                    "SELECT app_id, unixepoch(ts_end) - unixepoch(ts_start), "
                                    "ts_end FROM activity_events")
                     .value();
  while (st.step().value()) {
    const Row row = st.row();
    auto& [total, last_end] = usage[row.text(0).value()];
    if (auto seconds = row.opt_i64(1).value()) total = saturating_add(total, *seconds);
    std::string end = row.text(2).value();
    if (!last_end || end > *last_end) last_end = end;
  }
  return usage;
}

Usage aggregated(Database& db) {
  auto conn = db.lock();
  auto totals = app_usage_totals(conn);
  EXPECT_TRUE(totals.ok()) << totals.error();
  Usage usage;
  if (!totals.ok()) return usage;
  for (auto& [app_id, total] : *totals) usage[app_id] = {total.total_sec, total.last_end};
  return usage;
}

struct Step {
  const char* what;
  const char* sql;
};

const Step kSteps[] = {
    {"an event with a later end",
     "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e7', '2024-05-03T09:00:00+00:00', '2024-05-03T09:00:02+00:00', 'a')"},
    {"the first event of an application seen after the first read",
     "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e8', '2024-05-03T10:00:00+00:00', '2024-05-03T10:05:00+00:00', 'd')"},
    {"tracking moves the latest end forward",
     "UPDATE activity_events SET ts_end = '2024-05-03T09:30:00+00:00' WHERE id = 'e7'"},
    {"the latest end moved back below another event's end",
     "UPDATE activity_events SET ts_end = '2024-05-01T09:10:00+00:00' WHERE id = 'e7'"},
    {"a start moved",
     "UPDATE activity_events SET ts_start = '2024-05-01T08:00:00.5+00:00' "
     "WHERE id = 'e1'"},
    {"the event holding a's latest end moved to b",
     "UPDATE activity_events SET app_id = 'b' WHERE id = 'e6'"},
    {"moved and retimed in one statement",
     "UPDATE activity_events SET app_id = 'c', ts_end = '2024-05-02T12:00:00+00:00' "
     "WHERE id = 'e1'"},
    {"application set to its own id while retimed",
     "UPDATE activity_events SET app_id = app_id, ts_end = '2024-05-01T08:45:00+00:00' "
     "WHERE id = 'e3'"},
    {"an end that no longer parses", "UPDATE activity_events SET ts_end = 'soon' WHERE id = 'e2'"},
    {"an end equal to the latest added",
     "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e9', '2024-05-02T08:00:00+00:00', '2024-05-02T12:00:00+00:00', 'c')"},
    {"one of two equal latest ends deleted", "DELETE FROM activity_events WHERE id = 'e9'"},
    {"insert or ignore of an existing id",
     "INSERT OR IGNORE INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e1', '2020-01-01T00:00:00+00:00', '2030-01-01T00:00:00+00:00', 'c')"},
    {"insert or ignore of a new id",
     "INSERT OR IGNORE INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e10', '2024-04-30T23:00:00+00:00', '2024-05-01T01:00:00+00:00', 'c')"},
    {"the event with b's latest end deleted", "DELETE FROM activity_events WHERE id = 'e6'"},
    {"an event that is not the latest deleted", "DELETE FROM activity_events WHERE id = 'e3'"},
    {"a column the totals do not read", "UPDATE activity_events SET idle = 1 WHERE app_id = 'a'"},
    {"many rows in one statement",
     "UPDATE activity_events SET ts_start = replace(ts_start, 'T0', 'T1'), "
     "ts_end = replace(ts_end, '2024-05-0', '2024-06-0') WHERE app_id IN ('a', 'c')"},
    {"every event deleted", "DELETE FROM activity_events"},
    {"an event after every event was deleted",
     "INSERT INTO activity_events (id, ts_start, ts_end, app_id) "
     "VALUES ('e11', '2024-05-04T09:00:00+00:00', '2024-05-04T09:00:30+00:00', 'b')"},
};

// The totals are read after every `interval` steps, so stale marks pile up between reads too.
class AppUsageTotalsWrites : public ReportsTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppUsageTotalsWrites, MatchFullScan) {
  for (const char* app : {"a", "b", "c", "d"}) add_app(app, app);
  exec(
      "INSERT INTO activity_events (id, ts_start, ts_end, app_id, idle) VALUES "
      "('e1', '2024-05-01T09:00:00+00:00', '2024-05-01T10:00:00+00:00', 'a', 0),"
      "('e2', '2024-05-01T10:00:00.9+00:00', '2024-05-01T10:00:01.1+00:00', 'a', 0),"
      "('e3', '2024-05-01T08:00:00+00:00', '2024-05-01T08:30:00+00:00', 'b', 1),"
      "('e4', 'not a time', '2024-05-01T09:00:00+00:00', 'b', 0),"
      "('e5', '2024-05-02T11:00:00+00:00', '2024-05-02T10:00:00+00:00', 'c', 0),"
      "('e6', '2024-05-02T09:00:00+00:00', '2024-05-02T09:45:00.123+00:00', 'a', 0)");
  EXPECT_EQ(aggregated(*db), scanned(*db));

  const int interval = GetParam();
  int done = 0;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.what);
    exec(step.sql);
    if (++done % interval == 0) {
      EXPECT_EQ(aggregated(*db), scanned(*db));
    }
  }
  EXPECT_EQ(aggregated(*db), scanned(*db));
  EXPECT_EQ(aggregated(*db), (Usage{{"b", {30, "2024-05-04T09:00:30+00:00"}}}));
}

INSTANTIATE_TEST_SUITE_P(ReadEvery, AppUsageTotalsWrites, ::testing::Values(1, 2, 5));

// Spans of ~10 000 years either way: sums far past 32 bits, and negative ones.
TEST_F(ReportsTest, AppUsageTotalsOfExtremeSpans) {
  add_app("x", "x");
  add_event("x", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
  EXPECT_EQ(aggregated(*db), scanned(*db));
  for (int i = 0; i < 4; ++i) {
    add_event("x", "0000-01-01T00:00:00+00:00", "9999-12-31T23:59:59+00:00");
  }
  add_event("x", "9999-12-31T23:59:59+00:00", "-4713-11-24T12:00:00+00:00");
  EXPECT_EQ(aggregated(*db), scanned(*db));
  exec("DELETE FROM activity_events WHERE ts_start LIKE '0000%'");
  EXPECT_EQ(aggregated(*db), scanned(*db));
  exec("DELETE FROM activity_events WHERE ts_start LIKE '9999%'");
  EXPECT_EQ(aggregated(*db), (Usage{{"x", {3600, "2024-05-01T10:00:00+00:00"}}}));
}

TEST_F(ReportsTest, AppUsageTotalsIgnoreRolledBackWrites) {
  add_app("a", "a");
  add_event("a", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
  const Usage before = aggregated(*db);
  {
    auto conn = db->lock();
    auto tx = Transaction::begin(conn);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(execute_batch(conn,
                              "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
                              "('x', '2024-05-02T09:00:00+00:00', '2024-05-02T11:00:00+00:00', "
                              "'a');"
                              "UPDATE activity_events SET ts_end = '2024-05-03T00:00:00+00:00';"
                              "DELETE FROM activity_events WHERE id = 'ev1';")
                    .ok());
  }
  EXPECT_EQ(aggregated(*db), before);
  EXPECT_EQ(aggregated(*db), scanned(*db));
}

// The kept totals are TEMP objects of one connection: nothing lands in the file, and writes made
// through another connection are still counted.
TEST(AppUsageTotalsFile, OtherConnectionsWritesCountAndTheFileIsUnchanged) {
  TempDir dir;
  const std::string path = (dir / "dayweaver.db").string();
  PinnedClock clock;
  DatabasePtr mine = Database::open(path).value();
  ASSERT_TRUE(init_schema(*mine, clock).ok());
  const auto file_objects = [](Database& db) {
    auto conn = db.lock();
    return query_all(conn, "SELECT type || ' ' || name FROM sqlite_master ORDER BY 1", read_text)
        .value();
  };
  const auto before = file_objects(*mine);
  {
    auto conn = mine->lock();
    ASSERT_TRUE(execute_batch(conn,
                              "INSERT INTO apps (app_id, process_name, display_name) VALUES "
                              "('a', 'a', 'a'), ('b', 'b', 'b');"
                              "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
                              "('e1', '2024-05-01T09:00:00+00:00', '2024-05-01T10:00:00+00:00', "
                              "'a')")
                    .ok());
  }
  EXPECT_EQ(aggregated(*mine), scanned(*mine));

  DatabasePtr other = Database::open(path).value();
  EXPECT_EQ(file_objects(*other), before);
  {
    auto conn = other->lock();
    ASSERT_TRUE(execute_batch(conn,
                              "INSERT INTO activity_events (id, ts_start, ts_end, app_id) VALUES "
                              "('e2', '2024-05-02T09:00:00+00:00', '2024-05-02T09:00:05+00:00', "
                              "'b');"
                              "UPDATE activity_events SET ts_end = '2024-05-01T09:30:00+00:00' "
                              "WHERE id = 'e1'")
                    .ok());
  }
  EXPECT_EQ(aggregated(*mine), (Usage{{"a", {1800, "2024-05-01T09:30:00+00:00"}},
                                      {"b", {5, "2024-05-02T09:00:05+00:00"}}}));
  EXPECT_EQ(file_objects(*mine), before);
}

TEST_F(ReportsTest, DetectedAppsFollowTrackingUpdates) {
  add_app("a", "a");
  add_event("a", "2024-05-01T09:00:00+00:00", "2024-05-01T09:00:00+00:00");
  ASSERT_TRUE(list_detected_apps(*db).ok());
  ASSERT_TRUE(update_event_end(*db, "ev1", at("2024-05-01T09:00:02Z")).ok());
  ASSERT_TRUE(update_event_end(*db, "ev1", at("2024-05-01T09:00:04.5Z")).ok());
  auto listed = list_detected_apps(*db);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].total_time_sec, 4);
  EXPECT_EQ(to_json_text((*listed)[0].last_used.value()), "2024-05-01T09:00:04.500Z");
}

}  // namespace
}  // namespace dw::testing
