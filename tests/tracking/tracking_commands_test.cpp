// The tracking, status, idle-time, icon and permission commands as the page calls them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loop_fixture.h"
#include "tracking/app_icons.h"
#include "tracking/permissions.h"

namespace dw::testing {
namespace {

namespace fs = std::filesystem;

class TrackingCommandsTest : public LoopTest {
 protected:
  fs::path data() { return dir_.path() / "data"; }
  std::string icon_path_of(const char* app_id) {
    return text("SELECT COALESCE(icon_path, 'NULL') FROM apps WHERE app_id = ?1", app_id);
  }
};

TEST_F(TrackingCommandsTest, StatusBeforeDuringAndAfterTracking) {
  EXPECT_EQ(call_text("get_tracking_status"),
            R"({"isTracking":false,"currentApp":null,"sessionStartTime":null,)"
            R"("todayTotalSec":0,"todayFocusSec":0})");
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();
  advance(4);
  const std::string safari =
      R"({"appId":"safari","processName":"Safari","displayName":"Safari","iconPath":null,)"
      R"("bundleId":"id.Safari"})";
  EXPECT_EQ(
      call_text("get_tracking_status"),
      R"({"isTracking":true,"currentApp":)" + safari +
          R"(,"sessionStartTime":"2025-03-01T09:00:00Z","todayTotalSec":4,"todayFocusSec":0})");
  // A second start changes nothing.
  advance(1);
  EXPECT_EQ(call_text("start_tracking"), "true");
  EXPECT_NE(call_text("get_tracking_status").find(R"("sessionStartTime":"2025-03-01T09:00:00Z")"),
            std::string::npos);

  EXPECT_EQ(call_text("stop_tracking"), "true");
  EXPECT_EQ(call_text("get_tracking_status"),
            R"({"isTracking":false,"currentApp":)" + safari +
                R"(,"sessionStartTime":null,"todayTotalSec":5,"todayFocusSec":0})");
  EXPECT_EQ(call_text("stop_tracking"), "true");  // stopping again is harmless
}

TEST_F(TrackingCommandsTest, WithoutAccessTrackingDoesNotStartButStillStops) {
  const std::string refused = "error: " + std::string(kAccessibilityGuidance);
  start_tracking();
  desktop().set_trusted(false);
  EXPECT_EQ(call_text("toggle_tracking"), "false");
  EXPECT_EQ(call_text("toggle_tracking"), refused);
  EXPECT_EQ(call_text("start_tracking"), refused);
  EXPECT_NE(call_text("get_tracking_status").find(R"("isTracking":false)"), std::string::npos);
}

TEST_F(TrackingCommandsTest, SettingsReachTheTrackerWithinBounds) {
  struct Case {
    const char* interval_ms;
    const char* threshold;
    uint64_t tracker_interval;
    uint64_t tracker_threshold;
  };
  for (const Case& c : std::vector<Case>{
           {"0", "0", 200, 0},
           {"1500", "60", 1500, 60},
           {"99999999999", "99999999999", 3'600'000, 86'400},
       }) {
    settings(
        std::string(R"("recordUrl":false,"blacklistedApps":[],"blacklistedDomains":["x.test"],)") +
        R"("idleThresholdSeconds":)" + c.threshold + R"(,"sampleIntervalMs":)" + c.interval_ms);
    EXPECT_EQ(with_tracker([](Tracker& t) { return t.sample_interval_ms; }), c.tracker_interval);
    EXPECT_EQ(with_tracker([](Tracker& t) { return t.idle_threshold_secs; }), c.tracker_threshold);
    EXPECT_FALSE(with_tracker([](Tracker& t) { return t.record_url; }));
    EXPECT_EQ(with_tracker([](Tracker& t) { return t.intercept_mode; }), FocusStrictness::Notify);
  }
}

TEST_F(TrackingCommandsTest, IdleTimeAndPermissions) {
  LogCapture log("info");
  idle(75);
  EXPECT_EQ(call_text("get_idle_time"), "75");

  EXPECT_EQ(call_text("check_permissions"),
            R"({"accessibility":true,"screen_recording":false,"auto_start":false,)"
            R"("platform":"linux","message":"所有必需权限已授予"})");
  desktop().take_recorded();
  EXPECT_EQ(call_text("request_accessibility_permission"), "true");
  EXPECT_TRUE(
      log.has("INFO [dayweaver_lib::permissions] x11_display_reachable (prompt=true): true"));
  // The user's request switches the accessibility interface on, for the browsers' addresses.
  EXPECT_EQ(desktop().take_recorded().dump(), R"([{"call":"accessibility.enable"}])");
  desktop().set_trusted(false);
  EXPECT_EQ(call_text("check_permissions"),
            R"({"accessibility":false,"screen_recording":false,"auto_start":false,)"
            R"("platform":"linux","message":")" +
                std::string(kAccessibilityGuidance) + R"("})");
  EXPECT_EQ(call_text("request_accessibility_permission"), "false");
  EXPECT_EQ(desktop().take_recorded().dump(), R"([{"call":"accessibility.enable"}])");

  EXPECT_EQ(call_text("open_permission_settings"), "true");
  EXPECT_EQ(call_text("open_notification_settings"), "true");
  desktop().fail_open("no settings program");
  EXPECT_EQ(call_text("open_permission_settings"), "false");
  EXPECT_EQ(desktop().take_recorded().dump(),
            R"([{"call":"settings_pane","pane":"accessibility"},)"
            R"({"call":"settings_pane","pane":"notifications"},)"
            R"({"call":"settings_pane","pane":"accessibility"}])");
}

TEST_F(TrackingCommandsTest, RefreshMissingIconsStoresTheIconsItCanMake) {
  exec(
      "INSERT INTO apps (app_id, process_name, display_name, icon_path) VALUES "
      "('editor', 'Editor', 'Editor', NULL), "
      "('viewer', 'Viewer', 'Viewer', '/nowhere/viewer.png'), "
      "('iconless', 'Iconless', 'Iconless', NULL), "
      "('cached', 'Cached', 'Cached', NULL)");
  desktop().set_app_icon("Editor", {1, 2, 3});
  desktop().set_app_icon("Viewer", {4, 5});
  fs::create_directories(data() / "app_icons");
  write_file(data() / "app_icons" / "cached.png", "old");  // made earlier, path never stored

  EXPECT_EQ(call_text("refresh_missing_icons"), "3");
  EXPECT_EQ(icon_path_of("editor"), (data() / "app_icons" / "editor.png").string());
  EXPECT_EQ(icon_path_of("viewer"), (data() / "app_icons" / "viewer.png").string());
  EXPECT_EQ(icon_path_of("cached"), (data() / "app_icons" / "cached.png").string());
  EXPECT_EQ(icon_path_of("iconless"), "NULL");
  EXPECT_EQ(read_file(data() / "app_icons" / "editor.png"), std::string("\1\2\3"));
  EXPECT_EQ(read_file(data() / "app_icons" / "cached.png"), "old");  // reused, not remade

  EXPECT_EQ(call_text("refresh_missing_icons"), "0");
}

TEST_F(TrackingCommandsTest, RefreshAppIconMakesTheIconAnew) {
  exec(
      "INSERT INTO apps (app_id, process_name, display_name, icon_path) VALUES "
      "('editor', 'Editor', 'Editor', 'kept')");
  fs::create_directories(data() / "app_icons");
  write_file(data() / "app_icons" / "editor.png", "old");

  // No icon to be had: the old file goes, the stored path stays.
  EXPECT_EQ(call_text("refresh_app_icon", R"({"appId":"editor"})"), "null");
  EXPECT_FALSE(fs::exists(data() / "app_icons" / "editor.png"));
  EXPECT_EQ(icon_path_of("editor"), "kept");

  desktop().set_app_icon("Editor", {7});
  const std::string path = (data() / "app_icons" / "editor.png").string();
  EXPECT_EQ(call_text("refresh_app_icon", R"({"appId":"editor"})"), json_quote(path));
  EXPECT_EQ(icon_path_of("editor"), path);
  EXPECT_EQ(read_file(path), std::string("\7"));

  EXPECT_EQ(call_text("refresh_app_icon", R"({"appId":"nope"})"), "error: 应用 nope 不存在");
  desktop().set_app_data_dir(std::nullopt);
  EXPECT_EQ(call_text("refresh_app_icon", R"({"appId":"editor"})")
                .rfind("error: 获取应用数据目录失败: ", 0),
            0u);
  EXPECT_EQ(call_text("refresh_missing_icons").rfind("error: 获取应用数据目录失败: ", 0), 0u);
}

TEST_F(TrackingCommandsTest, AnIconThatComesTooLateIsNotWaitedFor) {
  LogCapture log("info");
  exec("INSERT INTO apps (app_id, process_name, display_name) VALUES ('editor', 'Editor', 'E')");
  desktop().set_app_icon("Editor", {7});
  desktop().set_main_thread_delay(std::chrono::seconds(4));
  EXPECT_EQ(call_text("refresh_app_icon", R"({"appId":"editor"})"), "null");
  EXPECT_TRUE(
      log.has("WARN [dayweaver_lib::icon_extractor] 主线程提取图标超时/失败: timed out waiting on "
              "channel"));
}

TEST_F(TrackingCommandsTest, TrackingStartsTwoSecondsAfterStartUpWhenAccessIsGranted) {
  start_app("UTC", at("2025-03-01T09:00:00Z"), /*automatic_start=*/true);
  front("Safari");
  advance(1);
  EXPECT_NE(call_text("get_tracking_status").find(R"("isTracking":false)"), std::string::npos);
  advance(1);
  EXPECT_NE(call_text("get_tracking_status").find(R"("isTracking":true)"), std::string::npos);
  EXPECT_EQ(event_lines(), std::vector<std::string>{"safari 09:00:02..09:00:02 active - -"});
}

}  // namespace
}  // namespace dw::testing
