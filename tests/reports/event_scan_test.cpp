#include "reports/event_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports_fixture.h"

namespace dw::testing {
namespace {

// Seconds are what the database's unixepoch() makes of the texts, whatever their form.
TEST_F(ReportsTest, ScanSecondsAgreeWithTheDatabaseOnEveryTextForm) {
  ScopedZone zone("UTC");
  add_app("code", "Code");
  const char* starts[] = {
      "2024-05-01T10:00:00+00:00",
      "2024-05-01T10:00:00.9+00:00",
      "2024-05-01T10:00:00.123456789+00:00",
      "2024-05-01T10:00:00Z",
      "2024-05-01T12:00:00+02:00",
      "2024-05-01 10:00:00+00:00",
      "2024-05-01T10:00+00:00",
      "2024-05-01T10:00:60+00:00",
      "2024-05-01T24:00:00+00:00",
      "2024-05-01T10:00:00+00:00x",
  };
  const char* ends[] = {
      "2024-05-01T10:00:01.1+00:00", "2024-05-02T00:00:00+00:00",  "2024-02-30T10:00:00+00:00",
      "1969-12-31T23:59:59.5+00:00", "2024-05-01T09:00:00+00:00",  "not a time",
      "2024-13-01T00:00:00+00:00",   "2024-05-01T10:00:00.+00:00",
  };
  for (const char* start : starts) {
    for (const char* end : ends) add_event("code", start, end);
  }
  std::vector<int64_t> scanned;
  {
    auto conn = db->lock();
    const Day day = parse_day("2024-05-01").value();
    ASSERT_TRUE(scan_events(conn, day, day, {}, [&](const ScannedEvent& e) {
                  scanned.push_back(e.seconds);
                }).ok());
  }
  std::vector<int64_t> expected;
  {
    auto conn = db->lock();
    auto rows = query_skip(conn,
                           "SELECT COALESCE(unixepoch(ts_end) - unixepoch(ts_start), 0) "
                           "FROM activity_events WHERE ts_start >= '2024-05-01T00:00:00+00:00' "
                           "AND ts_start < '2024-05-02T00:00:00+00:00' ORDER BY ts_start, ts_end",
                           read_i64);
    ASSERT_TRUE(rows.ok());
    expected = *rows;
  }
  ASSERT_EQ(scanned.size(), expected.size());
  for (size_t i = 0; i < scanned.size(); ++i) EXPECT_EQ(scanned[i], expected[i]) << "row " << i;
  EXPECT_GT(expected.size(), 60u);
}

}  // namespace
}  // namespace dw::testing
