// Tracking as the page drives it through the command driver: a pinned clock, a scripted desktop,
// the status the page reads and the events left in the database.

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;

TEST_F(InvokeTest, TrackingRecordsTheFrontApplicationAndItsPage) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"desktop":{"front":{"name":"Safari","bundleId":"com.apple.Safari",)"
      R"("bundlePath":"/Applications/Safari.app","pid":42},)"
      R"("page":{"url":"https://github.com/a/b","title":"b"},"idle":0}})",
      R"({"cmd":"start_tracking","args":{}})",
      R"({"advance":10})",
      R"({"cmd":"get_tracking_status","args":{}})",
      R"({"desktop":{"front":{"name":"Terminal","pid":7},"page":null}})",
      R"({"advance":4})",
      R"({"cmd":"stop_tracking","args":{}})",
      R"({"cmd":"get_tracking_status","args":{}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  const std::string safari =
      R"({"appId":"safari","processName":"Safari","displayName":"Safari","iconPath":null,)"
      R"("bundleId":"com.apple.Safari","bundlePath":"/Applications/Safari.app"})";
  const std::string terminal =
      R"({"appId":"terminal","processName":"Terminal","displayName":"Terminal","iconPath":null})";
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":true})",
                           R"({"ok":null})",
                           R"({"ok":{"isTracking":true,"currentApp":)" + safari +
                               R"(,"sessionStartTime":"2025-03-01T09:00:00Z",)"
                               R"("todayTotalSec":10,"todayFocusSec":0}})",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":true})",
                           // The preset rules count the terminal as focused work.
                           R"({"ok":{"isTracking":false,"currentApp":)" + terminal +
                               R"(,"sessionStartTime":null,"todayTotalSec":14,"todayFocusSec":2}})",
                       }));
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE app_id = 'safari' "
                  "AND ts_start = '2025-03-01T09:00:00+00:00' "
                  "AND ts_end = '2025-03-01T09:00:12+00:00' "
                  "AND url_domain = 'github.com' AND page_title = 'b' AND idle = 0"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM activity_events WHERE app_id = 'terminal' "
                  "AND ts_start = '2025-03-01T09:00:12+00:00' "
                  "AND ts_end = '2025-03-01T09:00:14+00:00' "
                  "AND url_domain IS NULL AND page_title IS NULL AND idle = 0"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM apps WHERE app_id IN ('safari', 'terminal')"), 2);
}

}  // namespace
