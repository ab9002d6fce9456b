// The driver's pinned clock counts nanoseconds in 64 bits: a pin or an advance beyond that range
// is refused and the clock stays where it was.

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;

TEST_F(InvokeTest, PinsAndAdvancesBeyondTheClockRangeAreRefused) {
  const std::string refused = R"({"err":"the clock cannot reach that instant"})";
  DriverRun r = run({
      R"({"clock":"1600-01-01T00:00:00Z"})",
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"desktop":{"front":{"name":"Code","pid":42},"idle":0}})",
      R"({"cmd":"start_tracking","args":{}})",
      R"({"clock":"0000-01-01T00:00:00Z"})",
      R"({"clock":"9999-12-31T23:59:59Z"})",
      R"({"advance":10})",
      R"({"clock":"2262-04-11T23:00:00Z"})",
      R"({"advance":315360000})",
      R"({"cmd":"stop_tracking","args":{}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           refused,
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":true})",
                           refused,
                           refused,
                           R"({"ok":null})",
                           R"({"ok":null})",
                           refused,
                           R"({"ok":true})",
                       }));
  EXPECT_GE(count("SELECT COUNT(*) FROM activity_events"), 1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE ts_start NOT BETWEEN '2025' AND "
                  "'2263' OR ts_end NOT BETWEEN '2025' AND '2263'"),
            0);
}

TEST_F(InvokeTest, EveryInstantInRangeCanBePinnedHoweverManyJumpsCameBefore) {
  std::vector<std::string> lines = {R"({"clock":"2025-03-01T09:00:00Z"})"};
  for (int i = 0; i < 8; ++i) {
    lines.push_back(R"({"clock":"2100-01-01T00:00:00Z"})");
    lines.push_back(R"({"clock":"1971-01-01T00:00:00Z"})");
  }
  lines.push_back(R"({"clock":"2262-04-11T23:00:00Z"})");
  lines.push_back(R"({"clock":"1677-09-22T00:00:00Z"})");
  lines.push_back(R"({"clock":"2025-03-02T09:00:00Z"})");
  lines.push_back(R"({"desktop":{"front":{"name":"Code","pid":42},"idle":0}})");
  lines.push_back(R"({"cmd":"start_tracking","args":{}})");
  lines.push_back(R"({"advance":10})");
  lines.push_back(R"({"cmd":"stop_tracking","args":{}})");
  DriverRun r = run(lines);
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  ASSERT_EQ(r.replies.size(), lines.size());
  for (size_t i = 0; i + 1 < r.replies.size(); ++i) {
    EXPECT_TRUE(r.replies[i] == R"({"ok":null})" || r.replies[i] == R"({"ok":true})")
        << lines[i] << " -> " << r.replies[i];
  }
  // Tracking still runs on its passes after all those jumps.
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE ts_start >= "
                  "'2025-03-02T09:00:00+00:00' AND ts_end = '2025-03-02T09:00:10+00:00'"),
            1);
}

}  // namespace
