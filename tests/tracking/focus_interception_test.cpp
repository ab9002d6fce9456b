#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "focus_fixture.h"
#include "support/log_capture.h"

namespace dw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

class InterceptionTest : public testing::FocusTest {
 protected:
  void SetUp() override {
    FocusTest::SetUp();
    add_active_session();
    add_rule("r-video", "process", "video", false);
    FrontApp front;
    front.name = "Video Player";
    front.pid = 4242;
    platform.set_front_app(front);
    set_current("video_player", "Video Player");
  }

  void set_mode(FocusStrictness mode) { tracker()->intercept_mode = mode; }
  int64_t interruptions() { return scalar("SELECT COUNT(*) FROM focus_interruptions"); }
};

struct ModeCase {
  FocusStrictness mode;
  std::vector<std::string> first_pass;
  std::vector<std::string> next_pass;  // within the quiet minute: the action alone
};

TEST_F(InterceptionTest, EachModeActsOnEveryPassAndRecordsOncePerMinute) {
  const std::vector<std::string> window = {"window.unminimize", "window.show", "window.focus"};
  auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<std::string> recorded = {"event:distraction_detected", "notification"};
  const std::vector<ModeCase> cases = {
      {FocusStrictness::Notify, recorded, {}},
      {FocusStrictness::StealFocus, with(window, recorded), window},
      {FocusStrictness::Overlay, with(with(window, {"event:distraction_intercept"}), recorded),
       with(window, {"event:distraction_intercept"})},
      {FocusStrictness::MinimizeOther, with(with({"app.hide"}, window), recorded),
       with({"app.hide"}, window)},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(std::string(focus_strictness_text(c.mode)));
    exec("DELETE FROM focus_interruptions");
    tracker()->last_intercept.reset();
    set_mode(c.mode);
    tracker()->focus_streak_secs = 900;

    intercept();
    EXPECT_EQ(calls(), c.first_pass);
    EXPECT_EQ(interruptions(), 1);
    EXPECT_EQ(tracker()->focus_streak_secs, 0u);

    clock.advance(2s);
    tracker()->focus_streak_secs = 2;
    intercept();
    EXPECT_EQ(calls(), c.next_pass);
    EXPECT_EQ(interruptions(), 1);
    EXPECT_EQ(tracker()->focus_streak_secs, 0u);
  }
}

TEST_F(InterceptionTest, WhatTheDesktopAndTheTableReceive) {
  set_current("Video_Player", "Video Player", "Media.Example.COM");
  intercept();
  const Json recorded = platform.take_recorded();
  EXPECT_EQ(recorded.dump(),
            R"([{"call":"app.hide","name":"Video Player","pid":4242},)"
            R"({"call":"window.unminimize","label":"main"},)"
            R"({"call":"window.show","label":"main"},)"
            R"({"call":"window.focus","label":"main"},)"
            R"({"call":"event","name":"distraction_detected","payload":"Video Player"},)"
            R"({"call":"notification","title":"Focus reminder · 专注提醒",)"
            R"("body":"Return to focus — you switched to Video Player\n)"
            R"(请回到专注状态（你切换到了 Video Player）"}])");
  // The id as held, the domain lower-cased, the time of the monotonic clock.
  auto t = tracker();
  ASSERT_TRUE(t->last_intercept);
  EXPECT_EQ(t->last_intercept->app_id, "Video_Player");
  EXPECT_EQ(t->last_intercept->domain, "media.example.com");
  EXPECT_EQ(t->last_intercept->at, clock.monotonic());
  EXPECT_EQ(text("SELECT session_id || '|' || app_id || '|' || app_display_name || '|' || "
                 "interrupted_at || '|' || length(id) FROM focus_interruptions"),
            "s1|Video_Player|Video Player|2025-03-01T09:00:00+00:00|36");
}

TEST_F(InterceptionTest, RuleMatching) {
  struct Case {
    const char* match_type;
    const char* pattern;
    const char* app_id;
    std::optional<std::string> domain;
    bool intercepted;
  };
  const std::vector<Case> cases = {
      {"domain", "video", "firefox", "www.myvideos.net", true},
      {"domain", "video", "video_player", std::nullopt, false},
      {"domain", "YouTube.com", "firefox", "m.youtube.com", true},
      {"domain", "firefox", "firefox", "example.com", false},  // never the app id
      {"domain", "", "firefox", "example.com", true},
      {"domain", "", "firefox", std::nullopt, false},
      {"process", "Chrome", "google_chrome", std::nullopt, true},
      {"process", "google chrome", "google_chrome", std::nullopt, false},
      {"process", "chrome", "firefox", "chrome.google.com", false},  // never the domain
      {"process", "", "anything", std::nullopt, true},
      {"process", "ÉDITEUR", "éditeur_pro", std::nullopt, true},
      {"title", "firefox", "firefox", "firefox.com", false},
      {"Process", "firefox", "firefox", std::nullopt, false},  // match types are exact
  };
  set_mode(FocusStrictness::Notify);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.match_type) + " '" + c.pattern + "' on " + c.app_id);
    exec("DELETE FROM rules");
    add_rule("r", c.match_type, c.pattern, false);
    set_current(c.app_id, "App", c.domain);
    tracker()->last_intercept.reset();
    tracker()->focus_streak_secs = 10;
    intercept();
    EXPECT_EQ(tracker()->focus_streak_secs, c.intercepted ? 0u : 10u);
    EXPECT_EQ(!calls().empty(), c.intercepted);
  }
}

TEST_F(InterceptionTest, AnAllowRuleWinsAndClearsTheLastInterruption) {
  add_rule("r-allow", "domain", "docs.video.dev", true);
  set_current("video_player", "Video Player", "docs.video.dev");
  tracker()->last_intercept = LastIntercept{"video_player", "docs.video.dev", clock.monotonic()};
  tracker()->focus_streak_secs = 300;
  intercept();
  EXPECT_THAT(calls(), IsEmpty());
  EXPECT_EQ(interruptions(), 0);
  EXPECT_FALSE(tracker()->last_intercept);
  EXPECT_EQ(tracker()->focus_streak_secs, 300u);
}

TEST_F(InterceptionTest, QuietMinuteCountsOnTheMonotonicClockPerApplicationAndSite) {
  set_mode(FocusStrictness::Notify);
  add_rule("r-news", "domain", "news", false);
  set_current("firefox", "Firefox", "news.example.com");
  intercept();
  EXPECT_EQ(interruptions(), 1);

  // Wall time alone moving on does not end the quiet minute.
  clock.set_wall(testing::at("2025-03-01T09:05:00Z"));
  clock.advance(59s);
  intercept();
  EXPECT_EQ(interruptions(), 1);

  clock.advance(1s);
  intercept();
  EXPECT_EQ(interruptions(), 2);

  // Another blocked site in the same browser counts at once.
  set_current("firefox", "Firefox", "morenews.example.org");
  intercept();
  EXPECT_EQ(interruptions(), 3);

  // A pass on an application no rule blocks forgets the last one, so returning counts at once.
  set_current("editor", "Editor");
  intercept();
  EXPECT_FALSE(tracker()->last_intercept);
  set_current("firefox", "Firefox", "morenews.example.org");
  intercept();
  EXPECT_EQ(interruptions(), 4);
}

TEST_F(InterceptionTest, NothingHappensWithoutAnActiveSession) {
  const LastIntercept remembered{"video_player", "", clock.monotonic()};
  tracker()->last_intercept = remembered;
  tracker()->focus_streak_secs = 120;
  exec("UPDATE focus_sessions SET status = 'completed'");
  clock.advance(90s);
  intercept();
  EXPECT_THAT(calls(), IsEmpty());
  EXPECT_EQ(interruptions(), 0);
  EXPECT_EQ(tracker()->focus_streak_secs, 120u);
  ASSERT_TRUE(tracker()->last_intercept);
  EXPECT_EQ(tracker()->last_intercept->at, remembered.at);
}

TEST_F(InterceptionTest, UnreadableRulesSkipTheStep) {
  exec("ALTER TABLE rules RENAME TO rules_gone");
  tracker()->focus_streak_secs = 40;
  intercept();
  EXPECT_THAT(calls(), IsEmpty());
  EXPECT_EQ(tracker()->focus_streak_secs, 40u);
}

TEST_F(InterceptionTest, AFailedRecordStillNotifiesAndKeepsTheMinuteQuiet) {
  testing::LogCapture log("info");
  set_mode(FocusStrictness::Notify);
  exec("DROP TABLE focus_interruptions");
  intercept();
  EXPECT_THAT(calls(), ElementsAre("event:distraction_detected", "notification"));
  EXPECT_THAT(log.lines(),
              ElementsAre("WARN [dayweaver_lib::tracker] 记录专注打断失败: no such table: "
                          "focus_interruptions"));
  intercept();
  EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(InterceptionTest, HidingWaitsForTheMainThreadOnlyUntilItsDeadline) {
  // The main thread never answers: the step gives up after its deadline and goes on.
  std::atomic<bool> done{false};
  std::thread worker([&] {
    auto t = tracker();
    intercept_distraction(*t);
    done = true;
  });
  while (clock.sleeper_count() == 0) std::this_thread::sleep_for(50us);
  EXPECT_FALSE(done);
  clock.advance(kHideFrontAppTimeout);
  worker.join();
  EXPECT_THAT(calls(), ElementsAre("window.unminimize", "window.show", "window.focus",
                                   "event:distraction_detected", "notification"));

  // No application in front: nothing to hide, the window still comes forward.
  platform.set_front_app(std::nullopt);
  tracker()->last_intercept.reset();
  intercept();
  EXPECT_THAT(calls(), ElementsAre("window.unminimize", "window.show", "window.focus",
                                   "event:distraction_detected", "notification"));
}

TEST_F(InterceptionTest, WithoutAMainWindowOnlyTheHideAndTheNoticesRemain) {
  platform.set_window_exists("main", false);
  intercept();
  EXPECT_THAT(calls(), ElementsAre("app.hide", "event:distraction_detected", "notification"));
}

}  // namespace
}  // namespace dw
