#include "tracking/focus_sessions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "focus_fixture.h"
#include "platform/fake/headless_app.h"
#include "storage/schema.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::StartsWith;
using namespace std::chrono_literals;

using FocusSessionsTest = testing::FocusTest;

constexpr const char* kUuid = "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}";

TEST_F(FocusSessionsTest, StartReplacesTheActiveSessionAndResetsTheTracker) {
  {
    auto t = tracker();
    t->focus_streak_secs = 700;
    t->break_until = clock.monotonic() + 60s;
    t->last_intercept = LastIntercept{"a", "", clock.monotonic()};
  }
  auto first = call("start_focus_session", R"({"targetSec":1500})");
  ASSERT_TRUE(first.ok()) << first.error();
  const std::string first_id = first->find("id")->as_string();
  EXPECT_THAT(first_id, MatchesRegex(kUuid));
  EXPECT_EQ(first->dump(), R"({"id":")" + first_id +
                               R"(","startedAt":"2025-03-01T09:00:00+00:00","targetSec":1500,)"
                               R"("status":"active","endedAt":null,"goalId":null})");
  {
    auto t = tracker();
    EXPECT_EQ(t->focus_streak_secs, 0u);
    EXPECT_FALSE(t->break_until);
    EXPECT_FALSE(t->last_intercept);
  }

  clock.advance(600s);
  auto second = call("start_focus_session", R"({"targetSec":0,"goalId":"goal-7"})");
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second->find("goalId")->as_string(), "goal-7");
  EXPECT_EQ(second->find("targetSec")->as_uint(), 0u);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_sessions WHERE status = 'active'"), 1);
  // The replaced session ends at the new one's start, character for character.
  EXPECT_EQ(text("SELECT status || ' ' || ended_at FROM focus_sessions WHERE id = ?1", first_id),
            "cancelled 2025-03-01T09:10:00+00:00");
  EXPECT_EQ(text("SELECT started_at FROM focus_sessions WHERE status = 'active'"),
            "2025-03-01T09:10:00+00:00");

  auto active = call("get_active_focus_session");
  ASSERT_TRUE(active.ok());
  EXPECT_EQ(active->dump(), second->dump());
}

// A clock that has moved on by a microsecond at every reading, as the system clock does between
// two readings.
class TickingClock final : public Clock {
 public:
  DateTime now() const override {
    t_.nanos += 1000;  // stays well within the second
    return t_;
  }
  MonoTime monotonic() const override { return {}; }
  bool sleep_until(MonoTime, std::stop_token) override { return true; }

 private:
  mutable DateTime t_ = testing::at("2025-03-01T09:00:00Z");
};

TEST_F(FocusSessionsTest, TheReplacedSessionEndsAtTheNewStartOnAMovingClock) {
  TickingClock ticking;
  auto first = start_focus_session(*db, ticking, 1500, std::nullopt);
  ASSERT_TRUE(first.ok()) << first.error();
  auto second = start_focus_session(*db, ticking, 1500, std::nullopt);
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(text("SELECT ended_at FROM focus_sessions WHERE id = ?1", first->id),
            second->started_at);
  EXPECT_EQ(text("SELECT started_at FROM focus_sessions WHERE id = ?1", second->id),
            second->started_at);
}

TEST_F(FocusSessionsTest, StartArguments) {
  struct Case {
    const char* args;
    const char* reply_start;
  };
  const std::vector<Case> cases = {
      {R"({"targetSec":9223372036854775807})", R"({"id":)"},
      {R"({"targetSec":9223372036854775808})",
       "err: 开始专注会话失败: integer 9223372036854775808 out of range"},
      {R"({"targetSec":18446744073709551615})",
       "err: 开始专注会话失败: integer 18446744073709551615 out of range"},
      {R"({"targetSec":-1})", "err: invalid args `targetSec` for command `start_focus_session`"},
      {R"({"targetSec":1500.0})",
       "err: invalid args `targetSec` for command `start_focus_session`"},
      {R"({"targetSec":1e3})", "err: invalid args `targetSec` for command `start_focus_session`"},
      {R"({"targetSec":"1500"})",
       "err: invalid args `targetSec` for command `start_focus_session`"},
      {R"({})", "err: invalid args `targetSec` for command `start_focus_session`"},
      {R"({"targetSec":60,"goalId":null})", R"({"id":)"},
      {R"({"targetSec":60,"goalId":5})",
       "err: invalid args `goalId` for command `start_focus_session`"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(reply("start_focus_session", c.args), StartsWith(c.reply_start)) << c.args;
  }
  // The largest target is stored and read back whole; the refused ones changed nothing.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_sessions"), 2);
  EXPECT_EQ(scalar("SELECT target_sec FROM focus_sessions WHERE goal_id IS NULL AND status = "
                   "'cancelled'"),
            9223372036854775807);
  EXPECT_EQ(scalar("SELECT target_sec FROM focus_sessions WHERE status = 'active'"), 60);
}

TEST_F(FocusSessionsTest, AFailedStartKeepsTheRunningSession) {
  ASSERT_TRUE(call("start_focus_session", R"({"targetSec":1500})").ok());
  exec(
      "CREATE TRIGGER no_new_sessions BEFORE INSERT ON focus_sessions "
      "BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
  tracker()->focus_streak_secs = 33;
  EXPECT_EQ(reply("start_focus_session", R"({"targetSec":60})"),
            "err: 开始专注会话失败: disk is full");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_sessions WHERE status = 'active' AND "
                   "target_sec = 1500"),
            1);
  EXPECT_EQ(tracker()->focus_streak_secs, 33u);
}

TEST_F(FocusSessionsTest, EndCompletesOnlyOnTheExactWord) {
  struct Case {
    const char* status;
    const char* stored;
  };
  for (const Case c : {Case{"completed", "completed"}, Case{"Completed", "cancelled"},
                       Case{"done", "cancelled"}, Case{"", "cancelled"}}) {
    exec("DELETE FROM focus_sessions");
    add_active_session();
    clock.advance(60s);
    const std::string args = std::string(R"({"status":")") + c.status + R"("})";
    EXPECT_EQ(reply("end_focus_session", args), "null") << c.status;
    EXPECT_EQ(text("SELECT status FROM focus_sessions"), c.stored) << c.status;
    EXPECT_EQ(text("SELECT ended_at FROM focus_sessions"), to_stored_text(clock.now()));
  }
  // Nothing active: nothing changes, still null.
  const std::string ended = text("SELECT ended_at FROM focus_sessions");
  clock.advance(60s);
  EXPECT_EQ(reply("end_focus_session", R"({"status":"completed"})"), "null");
  EXPECT_EQ(text("SELECT status || ended_at FROM focus_sessions"), "cancelled" + ended);
  EXPECT_EQ(reply("get_active_focus_session"), "null");
  EXPECT_THAT(reply("end_focus_session"),
              StartsWith("err: invalid args `status` for command `end_focus_session`"));
}

TEST_F(FocusSessionsTest, ReportOfEachKindOfSession) {
  exec(
      "INSERT INTO focus_sessions (id, started_at, target_sec, status, ended_at) VALUES "
      "('half', '2025-03-01T08:00:00+00:00', 3000, 'completed', '2025-03-01T08:25:00.5+00:00'),"
      "('over', '2025-03-01T07:00:00+00:00', 1500, 'completed', '2025-03-01T07:30:00+00:00'),"
      "('zero', '2025-03-01T06:00:00+00:00', 0, 'cancelled', '2025-03-01T06:10:00+00:00'),"
      "('stale', '2025-02-01T06:00:00+00:00', 1500, 'cancelled', '2025-02-03 10:00:00'),"
      "('backwards', '2025-03-01T06:00:00+00:00', 100, 'cancelled', '2025-03-01T05:00:00Z'),"
      "('running', '2025-03-01T08:50:00+00:00', 1500, 'active', NULL)");
  exec(
      "INSERT INTO focus_interruptions (id, session_id, app_id, app_display_name, interrupted_at) "
      "VALUES ('i2', 'running', 'chat', NULL, '2025-03-01T08:56:00+00:00'),"
      "('i1', 'running', 'video_player', 'Video Player', '2025-03-01T08:52:00+00:00'),"
      "('i3', 'half', 'chat', 'Chat', '2025-03-01T08:10:00+00:00')");
  struct Case {
    const char* id;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"half", R"({"sessionId":"half","targetSec":3000,"actualSec":1500,"focusRate":0.5,)"
               R"("interruptionCount":1,"interruptions":[{"appId":"chat","appDisplayName":"Chat",)"
               R"("interruptedAt":"2025-03-01T08:10:00+00:00"}],"status":"completed"})"},
      {"over", R"({"sessionId":"over","targetSec":1500,"actualSec":1800,"focusRate":1.0,)"
               R"("interruptionCount":0,"interruptions":[],"status":"completed"})"},
      {"zero", R"({"sessionId":"zero","targetSec":0,"actualSec":600,"focusRate":0.0,)"
               R"("interruptionCount":0,"interruptions":[],"status":"cancelled"})"},
      {"stale", R"({"sessionId":"stale","targetSec":1500,"actualSec":0,"focusRate":0.0,)"
                R"("interruptionCount":0,"interruptions":[],"status":"cancelled"})"},
      {"backwards", R"({"sessionId":"backwards","targetSec":100,"actualSec":0,"focusRate":0.0,)"
                    R"("interruptionCount":0,"interruptions":[],"status":"cancelled"})"},
      {"running",
       R"({"sessionId":"running","targetSec":1500,"actualSec":0,"focusRate":0.0,)"
       R"("interruptionCount":2,"interruptions":[)"
       R"({"appId":"video_player","appDisplayName":"Video Player",)"
       R"("interruptedAt":"2025-03-01T08:52:00+00:00"},)"
       R"({"appId":"chat","appDisplayName":"chat","interruptedAt":"2025-03-01T08:56:00+00:00"}],)"
       R"("status":"active"})"},
      {"nobody", "null"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reply("get_focus_session_report", std::string(R"({"sessionId":")") + c.id + "\"}"),
              c.report);
  }
  exec("ALTER TABLE focus_interruptions RENAME TO gone");
  EXPECT_THAT(reply("get_focus_session_report", R"({"sessionId":"half"})"),
              StartsWith("err: 获取专注报告失败: no such table: focus_interruptions"));
}

TEST_F(FocusSessionsTest, HistoryListsEndedSessionsNewestFirst) {
  exec(
      "INSERT INTO focus_sessions (id, started_at, target_sec, status, ended_at) VALUES "
      "('a', '2025-03-01T06:00:00+00:00', 600, 'completed', '2025-03-01T06:10:00+00:00'),"
      "('b', '2025-03-01T07:00:00+00:00', 1200, 'cancelled', '2025-03-01T07:05:00+00:00'),"
      "('c', '2025-03-01T08:00:00+00:00', 1500, 'active', NULL)");
  exec(
      "INSERT INTO focus_interruptions (id, session_id, app_id, interrupted_at) VALUES "
      "('i1', 'a', 'x', '2025-03-01T06:01:00+00:00'), ('i2', 'a', 'y', "
      "'2025-03-01T06:02:00+00:00')");
  EXPECT_EQ(reply("get_focus_history", R"({"limit":10})"),
            R"([{"id":"b","startedAt":"2025-03-01T07:00:00+00:00","targetSec":1200,)"
            R"("actualSec":300,"focusRate":0.25,"interruptionCount":0,"status":"cancelled"},)"
            R"({"id":"a","startedAt":"2025-03-01T06:00:00+00:00","targetSec":600,)"
            R"("actualSec":600,"focusRate":1.0,"interruptionCount":2,"status":"completed"}])");
  EXPECT_EQ(reply("get_focus_history", R"({"limit":0})"), "[]");
  // Only the low 32 bits of the limit count.
  EXPECT_THAT(reply("get_focus_history", R"({"limit":4294967297})"), StartsWith(R"([{"id":"b")"));
  EXPECT_EQ(call("get_focus_history", R"({"limit":4294967297})")->as_array().size(), 1u);
  EXPECT_THAT(reply("get_focus_history", R"({"limit":-1})"),
              StartsWith("err: invalid args `limit` for command `get_focus_history`"));
}

TEST_F(FocusSessionsTest, BreakIsCappedAndForgetsTheLastInterruption) {
  struct Case {
    const char* args;
    std::chrono::seconds length;
  };
  for (const Case& c :
       {Case{R"({"seconds":300})", 300s}, Case{R"({"seconds":7200})", 1800s},
        Case{R"({"seconds":0})", 0s}, Case{R"({"seconds":18446744073709551615})", 1800s}}) {
    tracker()->last_intercept = LastIntercept{"a", "", clock.monotonic()};
    EXPECT_EQ(reply("focus_grant_break", c.args), "null") << c.args;
    auto t = tracker();
    ASSERT_TRUE(t->break_until) << c.args;
    EXPECT_EQ(*t->break_until, clock.monotonic() + c.length) << c.args;
    EXPECT_FALSE(t->last_intercept) << c.args;
  }
  EXPECT_THAT(reply("focus_grant_break", R"({"seconds":-5})"),
              StartsWith("err: invalid args `seconds` for command `focus_grant_break`"));
}

TEST_F(FocusSessionsTest, ReturnToAppBringsTheMainWindowForward) {
  ASSERT_TRUE(platform.hide_window("main").ok());
  platform.take_recorded();
  EXPECT_EQ(reply("focus_return_to_app"), "null");
  EXPECT_EQ(platform.take_recorded().dump(),
            R"([{"call":"window.unminimize","label":"main"},{"call":"window.show","label":"main"},)"
            R"({"call":"window.focus","label":"main"}])");
  EXPECT_TRUE(platform.window("main").visible);
  EXPECT_TRUE(platform.window("main").focused);

  platform.fail_windows("window gone");
  EXPECT_EQ(reply("focus_return_to_app"), "null");
  platform.fail_windows(std::nullopt);
  platform.take_recorded();
  platform.set_window_exists("main", false);
  EXPECT_EQ(reply("focus_return_to_app"), "null");
  EXPECT_EQ(platform.take_recorded().dump(), "[]");
}

TEST_F(FocusSessionsTest, StaleSessionsAreCancelledAfterTargetAndGrace) {
  // Now is 09:00:00. Target 25 min plus 30 min of grace.
  exec(
      "INSERT INTO focus_sessions (id, started_at, target_sec, status, ended_at) VALUES "
      "('recent', '2025-03-01T08:50:00+00:00', 1500, 'active', NULL),"
      "('old', '2025-03-01T08:00:00.123456+00:00', 1500, 'active', NULL),"
      "('edge', '2025-03-01T08:05:00+00:00', 1500, 'active', NULL),"
      "('unreadable', 'yesterday', 0, 'active', NULL),"
      "('done', '2025-02-01T08:00:00+00:00', 60, 'completed', '2025-02-01T08:01:00+00:00')");
  ASSERT_TRUE(cancel_stale_focus_sessions(*db, clock).ok());
  EXPECT_EQ(text("SELECT group_concat(id || '=' || status, ' ') FROM "
                 "(SELECT id, status FROM focus_sessions ORDER BY id)"),
            "done=completed edge=active old=cancelled recent=active unreadable=active");
  // The engine's own UTC time, without offset: the readers take it as unreadable.
  EXPECT_THAT(text("SELECT ended_at FROM focus_sessions WHERE id = 'old'"),
              MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_EQ(text("SELECT ended_at FROM focus_sessions WHERE id = 'done'"),
            "2025-02-01T08:01:00+00:00");

  clock.advance(1s);
  ASSERT_TRUE(cancel_stale_focus_sessions(*db, clock).ok());
  EXPECT_EQ(text("SELECT status FROM focus_sessions WHERE id = 'edge'"), "cancelled");

  exec("ALTER TABLE focus_sessions RENAME TO gone");
  EXPECT_EQ(cancel_stale_focus_sessions(*db, clock).error(), "no such table: focus_sessions");
}

TEST(FocusStartupTest, SetupCancelsStaleSessions) {
  testing::TempDir dir;
  {
    auto db = Database::open((dir.path() / "dayweaver.db").string()).value();
    testing::PinnedClock clock;
    ASSERT_TRUE(init_schema(*db, clock).ok());
    auto conn = db->lock();
    ASSERT_TRUE(execute(conn,
                        "INSERT INTO focus_sessions (id, started_at, target_sec, status) VALUES "
                        "('left', '2020-01-01T08:00:00+00:00', 1500, 'active'),"
                        "('ahead', '2999-01-01T08:00:00+00:00', 1500, 'active')")
                    .ok());
  }
  HeadlessApp::Options options;
  options.data_dir = dir.path();
  auto app = HeadlessApp::start(std::move(options));
  ASSERT_TRUE(app.ok()) << app.error();
  auto history = dispatch((*app)->state(), "get_focus_history", R"({"limit":5})");
  ASSERT_TRUE(history.ok()) << history.error();
  EXPECT_THAT(history->dump(), HasSubstr(R"("id":"left")"));
  EXPECT_THAT(history->dump(), HasSubstr(R"("actualSec":0,"focusRate":0.0)"));
  auto active = dispatch((*app)->state(), "get_active_focus_session", "{}");
  ASSERT_TRUE(active.ok()) << active.error();
  EXPECT_EQ(active->find("id")->as_string(), "ahead");
}

}  // namespace
}  // namespace dw
