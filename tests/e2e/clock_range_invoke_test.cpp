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

}  // namespace
