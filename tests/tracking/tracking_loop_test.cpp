// The tracking loop on the fake desktop: which events it opens, extends and closes as the front
// application, its page and the idle state change, with the filters, stops and failures.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commands/dispatch.h"
#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class TrackingLoopTest : public LoopTest {};

TEST_F(TrackingLoopTest, FirstPassOpensAnEventAndStoresTheApplication) {
  desktop().set_app_icon("Safari", {0x89, 'P', 'N', 'G'});
  front("Safari");
  page("https://github.com/a/b", "Pull request · a/b");
  start_tracking();
  advance(2);
  advance(2);
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:04 active github.com Pull request · a/b"});

  const std::string icon = (dir_.path() / "data" / "app_icons" / "safari.png").string();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM apps WHERE app_id = 'safari' AND process_name = 'Safari' "
                   "AND display_name = 'Safari' AND bundle_id = 'id.Safari'"),
            1);
  EXPECT_EQ(text("SELECT icon_path FROM apps WHERE app_id = 'safari'"), icon);
  EXPECT_EQ(read_file(icon), std::string("\x89PNG"));
}

TEST_F(TrackingLoopTest, ApplicationPageAndIdleChangesSwitchEvents) {
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();  // 09:00:00
  advance(2);        // same: extended
  page("https://github.com/b", "B");
  advance(2);  // 09:00:04 another page
  front("Terminal");
  advance(2);  // 09:00:06 another application
  idle(200);
  advance(2);  // 09:00:08 idle
  advance(2);  // 09:00:10 still idle: extended
  idle(0);
  advance(2);  // 09:00:12 active again
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:04 active github.com A",
                               "safari 09:00:04..09:00:06 active github.com B",
                               "terminal 09:00:06..09:00:08 active - -",
                               "terminal 09:00:08..09:00:12 idle - -",
                               "terminal 09:00:12..09:00:14 active - -",
                           }));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM activity_events WHERE input_active = idle"), 0);
}

TEST_F(TrackingLoopTest, NothingInFrontWhileActiveKeepsTheEventGrowing) {
  front("Safari");
  start_tracking();
  no_front();
  advance(2);
  advance(2);
  EXPECT_EQ(call_text("get_tracking_status").find(R"("currentApp":null)") != std::string::npos,
            true);
  front("Safari");
  advance(2);  // 09:00:06: the application is new to the tracker again
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:06 active - -",
                               "safari 09:00:06..09:00:06 active - -",
                           }));
}

TEST_F(TrackingLoopTest, IdleWithNothingInFrontGrowsOneIdleEventOfTheLastApplication) {
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();
  no_front();
  idle(200);
  for (int i = 0; i < 4; ++i) advance(2);  // 09:00:02 .. 09:00:08
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:02 active github.com A",
                               "safari 09:00:02..09:00:08 idle - -",
                           }));
  front("Safari");
  idle(0);
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:02 active github.com A",
                               "safari 09:00:02..09:00:10 idle - -",
                               "safari 09:00:10..09:00:10 active github.com A",
                           }));
}

// Nothing in front while active clears the current application; when the user then goes idle
// there is no application to give an idle event to. The active event must end where idleness was
// first seen instead of growing through the idle stretch.
TEST_F(TrackingLoopTest, IdleAfterNothingInFrontEndsTheActiveEventAtTheFirstIdlePass) {
  front("Safari");
  start_tracking();  // 09:00:00
  advance(2);
  no_front();
  advance(2);  // 09:00:04: nothing in front, active
  advance(2);  // 09:00:06
  idle(600);
  advance(2);  // 09:00:08: idleness first seen
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:08 active - -"});
  for (int i = 0; i < 5; ++i) advance(2);  // 09:00:18
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:08 active - -"});
  EXPECT_EQ(with_tracker([](Tracker& t) { return t.current_event.has_value(); }), false);

  front("Terminal");
  idle(0);
  advance(2);  // 09:00:20
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:08 active - -",
                               "terminal 09:00:20..09:00:22 active - -",
                           }));
}

// The mirror case: an idle event must not take in the time of an active user with nothing in
// front. It ends at its last idle pass, and nothing is charged until an application returns.
TEST_F(TrackingLoopTest, ActivityWithNothingInFrontEndsTheIdleEventAtItsLastIdlePass) {
  front("Safari");
  idle(500);
  start_tracking();  // 09:00:00: an idle event
  advance(10);
  no_front();
  idle(0);
  advance(600);  // 09:10:10
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:10 idle - -"});
  EXPECT_EQ(with_tracker([](Tracker& t) { return t.current_event.has_value(); }), false);

  front("Terminal");
  advance(2);  // 09:10:12
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:10 idle - -",
                               "terminal 09:10:12..09:10:12 active - -",
                           }));
}

TEST_F(TrackingLoopTest, NoEventWithoutAnApplicationWhenTrackingStartsEmptyHanded) {
  no_front();
  start_tracking();
  advance(2);
  idle(600);
  advance(2);
  EXPECT_EQ(event_lines(), Lines{});
}

TEST_F(TrackingLoopTest, RecordUrlOffKeepsOneEventAcrossPages) {
  settings(R"("recordUrl":false,"blacklistedApps":[],"blacklistedDomains":[],)"
           R"("idleThresholdSeconds":180,"sampleIntervalMs":2000)");
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();
  page("https://news.test/b", "B");
  advance(2);
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:02 active - -"});
}

TEST_F(TrackingLoopTest, BlacklistDropsDomainsAndTheirSubDomainsFromEventsAndLogs) {
  LogCapture log("info");
  settings(
      R"("recordUrl":true,"blacklistedApps":[],"blacklistedDomains":["example.com","Shop.test"],)"
      R"("idleThresholdSeconds":180,"sampleIntervalMs":2000)");
  front("Safari");
  page("https://mail.example.com/inbox", "Mail");
  start_tracking();  // 09:00:00
  page("https://example.com/", "Mail");
  advance(2);  // same stored page: extended
  page("https://badexample.com/", "Mail");
  advance(2);  // 09:00:04
  page("https://shop.test/", "Shop");
  advance(2);  // 09:00:06
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:04 active - Mail",
                               "safari 09:00:04..09:00:06 active badexample.com Mail",
                               "safari 09:00:06..09:00:06 active shop.test Shop",
                           }));
  EXPECT_TRUE(
      log.has("INFO [dayweaver_lib::tracker] 追踪器心跳: tracking=true idle=false idle_secs=0 "
              "current_app=Some(\"safari\") domain=None "
              "title=Some(\"Mail\") focus_streak_sec=0 active_focus_session=None"));
  EXPECT_TRUE(
      log.has("INFO [dayweaver_lib::tracker] 浏览器上下文采集成功: app_id=safari "
              "process_name=Safari domain=None "
              "page_title=Some(\"Mail\")"));
  for (const std::string& line : log.lines()) {
    EXPECT_EQ(line.find("mail.example.com"), std::string::npos) << line;
    EXPECT_EQ(line.find("\"example.com\""), std::string::npos) << line;
  }
}

TEST_F(TrackingLoopTest, BrowserResultAndHeartbeatAreLoggedOnceAMinute) {
  LogCapture log("info");
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();  // 09:00:00
  advance(30);
  auto lines_starting = [&log](const std::string& prefix) {
    int n = 0;
    for (const std::string& line : log.lines()) n += line.rfind(prefix, 0) == 0;
    return n;
  };
  const std::string result = "INFO [dayweaver_lib::tracker] 浏览器上下文采集成功: ";
  const std::string heartbeat = "INFO [dayweaver_lib::tracker] 追踪器心跳: ";
  EXPECT_EQ(lines_starting(result), 1);
  EXPECT_EQ(lines_starting(heartbeat), 1);
  advance(30);  // 09:01:00
  EXPECT_EQ(lines_starting(result), 2);
  EXPECT_EQ(lines_starting(heartbeat), 2);
}

TEST_F(TrackingLoopTest, StopClosesTheEventAndTheNextStartOpensOneAtOnce) {
  LogCapture log("info");
  front("Safari");
  start_tracking();  // 09:00:00
  advance(3);        // pass at 09:00:02, then 09:00:03
  EXPECT_EQ(call_text("stop_tracking"), "true");
  EXPECT_EQ(with_tracker([](Tracker& t) { return t.focus_streak_secs; }), 0u);
  advance(1);  // the loop sees the stop and ends
  EXPECT_FALSE(app().state().tracking_loop_started->load());
  EXPECT_TRUE(log.has("INFO [dayweaver_lib] 后台追踪循环已结束"));

  advance(6);
  start_tracking();  // 09:00:10, same application as before the stop
  advance(1);
  // Stop and start between two passes: the same loop task carries on.
  EXPECT_EQ(call_text("stop_tracking"), "true");
  start_tracking();  // 09:00:11
  advance(1);        // 09:00:12
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:03 active - -",
                               "safari 09:00:10..09:00:11 active - -",
                               "safari 09:00:12..09:00:12 active - -",
                           }));
  int loops_started = 0;
  for (const std::string& line : log.lines())
    loops_started += line == "INFO [dayweaver_lib] 后台追踪循环已启动";
  EXPECT_EQ(loops_started, 2);

  EXPECT_EQ(call_text("toggle_tracking"), "false");
  advance(2);
  EXPECT_EQ(call_text("toggle_tracking"), "true");
  advance(0);
  EXPECT_EQ(event_lines().back(), "safari 09:00:14..09:00:14 active - -");
}

TEST_F(TrackingLoopTest, LateOrLostMainThreadAnswersGiveAPassWithoutApplication) {
  LogCapture log("info");
  front("Safari");
  start_tracking();  // 09:00:00
  desktop().set_main_thread_delay(std::chrono::milliseconds(600));
  advance(3);  // asks at 09:00:02, gives up at 09:00:02.5; the answer at .6 is dropped
  EXPECT_TRUE(log.has(
      "WARN [dayweaver_lib::tracker] 主线程读取前台应用超时/失败: timed out waiting on channel"));
  desktop().set_main_thread_delay(std::chrono::nanoseconds(0));
  advance(2);  // the next pass, at 09:00:04.5
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:04.500 active - -",
                               "safari 09:00:04.500..09:00:04.500 active - -",
                           }));

  desktop().set_main_thread_mode(FakePlatform::MainThreadMode::kDrop);
  advance(2);
  EXPECT_TRUE(
      log.has("WARN [dayweaver_lib::tracker] 主线程读取前台应用超时/失败: channel is empty and "
              "sending half is closed"));
  desktop().set_main_thread_mode(FakePlatform::MainThreadMode::kRefuse);
  advance(2);
  EXPECT_TRUE(log.has("WARN [dayweaver_lib::tracker] [trace] run_on_main_thread dispatch failed"));
}

TEST_F(TrackingLoopTest, ADesktopReadOnAnyThreadIsReadWithoutTheMainThread) {
  desktop().set_window_reads_any_thread(true);
  desktop().set_main_thread_mode(FakePlatform::MainThreadMode::kRefuse);
  front("Safari");
  page("https://github.com/a", "A");
  start_tracking();
  advance(2);
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:00..09:00:02 active github.com A"});
}

TEST_F(TrackingLoopTest, AFailedInsertLeavesNoOpenEventAndTheNextPassTriesAgain) {
  LogCapture log("info");
  exec(
      "CREATE TRIGGER refuse_events BEFORE INSERT ON activity_events "
      "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
  front("Safari");
  start_tracking();
  EXPECT_TRUE(
      log.has("ERROR [dayweaver_lib::tracker] Failed to insert event for app 'safari': disk full"));
  EXPECT_FALSE(with_tracker([](Tracker& t) { return t.current_event.has_value(); }));
  exec("DROP TRIGGER refuse_events");
  advance(2);
  advance(2);
  EXPECT_EQ(event_lines(), Lines{"safari 09:00:02..09:00:04 active - -"});
}

TEST_F(TrackingLoopTest, AFailedIdleInsertStillLetsTheReturningApplicationOpenAnEvent) {
  LogCapture log("info");
  front("Safari");
  start_tracking();  // 09:00:00
  advance(10);
  exec(
      "CREATE TRIGGER refuse_idle BEFORE INSERT ON activity_events WHEN NEW.idle = 1 "
      "BEGIN SELECT RAISE(ABORT, 'database is locked'); END");
  no_front();
  idle(500);
  advance(2);  // 09:00:12
  EXPECT_TRUE(
      log.has("ERROR [dayweaver_lib::tracker] Failed to insert idle event: database is "
              "locked"));
  exec("DROP TRIGGER refuse_idle");
  front("Safari");
  idle(0);
  advance(2);  // 09:00:14: the same application, active, and no open event
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:12 active - -",
                               "safari 09:00:14..09:00:16 active - -",
                           }));
}

TEST_F(TrackingLoopTest, ASuspendEndsTheEventAtTheLastPassBeforeIt) {
  front("Safari");
  start_tracking();
  advance(2);
  // Asleep for three hours: the wall clock moves, the monotonic clock does not.
  app().clock().set_wall(at("2025-03-01T12:00:02Z"));
  advance(2);
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "safari 09:00:00..09:00:02 active - -",
                               "safari 12:00:04..12:00:06 active - -",
                           }));
  EXPECT_EQ(with_tracker([](Tracker& t) { return t.focus_streak_secs; }), 2u);
}

// True while another connection writes the file.
bool file_is_being_written(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  const bool busy = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_BUSY;
  sqlite3_close(db);  // rolls back what it began
  return busy;
}

TEST_F(TrackingLoopTest, PassesThatWaitForAnImportLoseNoTime) {
  front("Code");
  start_tracking();  // 09:00:00
  advance(10);
  std::string events;
  for (int i = 0; i < 100000; ++i) {
    events += (i ? "," : "") + std::string(R"({"id":"restored-)") + std::to_string(i) +
              R"(","tsStart":"2024-01-01T00:00:00Z","tsEnd":"2024-01-01T00:00:01Z",)"
              R"("appId":"code","inputActive":true,"idle":false})";
  }
  const std::string args = R"({"data":{"events":[)" + events + "]}}";
  std::thread import([&] {
    auto reply = dispatch(app().state(), "import_restore_data", args);
    EXPECT_TRUE(reply.ok()) << reply.error();
  });
  // The passes come due while the import holds the database.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!file_is_being_written(dir_.path() / "data" / "dayweaver.db") &&
         std::chrono::steady_clock::now() < give_up) {
    std::this_thread::yield();
  }
  advance(20);
  import.join();
  advance(2);
  EXPECT_EQ(event_lines().back(), "code 09:00:00..09:00:32 active - -");
  EXPECT_EQ(text("SELECT CAST(count(*) AS TEXT) FROM activity_events"), "100001");
}

}  // namespace
}  // namespace dw::testing
