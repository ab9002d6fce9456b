#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"

namespace dw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FocusLoopTest : public testing::LoopTest {
 protected:
  void show(const char* name, int32_t pid) {
    FrontApp front;
    front.name = name;
    front.pid = pid;
    desktop().set_front_app(front);
  }

  // What the desktop received since the last look, tray titles aside; events with their name.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    const Json recorded = desktop().take_recorded();
    for (const Json& call : recorded.as_array()) {
      std::string name = call.find("call")->as_string();
      if (name.starts_with("tray.")) continue;
      if (name == "event") name += ":" + call.find("name")->as_string();
      if (name == "app.hide") name += ":" + call.find("name")->as_string();
      out.push_back(name);
    }
    return out;
  }
};

TEST_F(FocusLoopTest, TheRunningLoopInterceptsABlockedApplicationUntilABreak) {
  ASSERT_EQ(call_text("update_settings",
                      R"({"settings":{"recordWindowTitle":true,"recordUrl":true,)"
                      R"("blacklistedApps":[],"blacklistedDomains":[],"idleThresholdSeconds":180,)"
                      R"("sampleIntervalMs":2000,"autoStart":true,"showTrayIcon":true,)"
                      R"("focusStrictness":"minimize_other"}})"),
            "null");
  ASSERT_EQ(call_text("add_focus_rule", R"({"pattern":"video","matchType":"process",)"
                                        R"("isWhitelist":false})"),
            "null");
  ASSERT_TRUE(call("start_focus_session", R"({"targetSec":1500})").ok());
  show("Video Player", 77);
  calls();

  start_tracking();
  EXPECT_THAT(calls(), ElementsAre("app.hide:Video Player", "window.unminimize", "window.show",
                                   "window.focus", "event:distraction_detected", "notification"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_interruptions WHERE app_id = 'video_player'"), 1);

  // Still in front on the next pass: hidden again, but recorded once a minute only.
  advance(2);
  EXPECT_THAT(calls(), ElementsAre("app.hide:Video Player", "window.unminimize", "window.show",
                                   "window.focus"));

  ASSERT_EQ(call_text("focus_grant_break", R"({"seconds":60})"), "null");
  advance(58);
  EXPECT_THAT(calls(), IsEmpty());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_interruptions"), 1);

  // The break forgot the last interruption, so the first pass after it records at once.
  advance(2);
  EXPECT_THAT(calls(), ElementsAre("app.hide:Video Player", "window.unminimize", "window.show",
                                   "window.focus", "event:distraction_detected", "notification"));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_interruptions"), 2);

  // Once the session ends, the same application is left alone.
  ASSERT_EQ(call_text("end_focus_session", R"({"status":"completed"})"), "null");
  advance(10);
  EXPECT_THAT(calls(), IsEmpty());
}

// Whether a new page opens an event depends on what is recorded; the rules see the page in front
// on every pass all the same.
TEST_F(FocusLoopTest, DomainRulesSeeThePageOfEachPassWhateverIsRecorded) {
  ASSERT_EQ(call_text("add_focus_rule", R"({"pattern":"video.test","matchType":"domain",)"
                                        R"("isWhitelist":false})"),
            "null");
  const std::vector<std::string> intercepted = {
      "app.hide:Firefox", "window.unminimize",          "window.show",
      "window.focus",     "event:distraction_detected", "notification"};
  struct Case {
    const char* recording;
    const char* settings;
  };
  const Case cases[] = {
      {"pages recorded", R"("recordUrl":true,"blacklistedDomains":[])"},
      {"pages not recorded", R"("recordUrl":false,"blacklistedDomains":[])"},
      {"both sites blacklisted",
       R"("recordUrl":true,"blacklistedDomains":["docs.test","video.test"])"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recording);
    ASSERT_EQ(call_text("update_settings",
                        std::string(R"({"settings":{"recordWindowTitle":true,)") + c.settings +
                            R"(,"blacklistedApps":[],"idleThresholdSeconds":180,)"
                            R"("sampleIntervalMs":2000,"autoStart":true,"showTrayIcon":true,)"
                            R"("focusStrictness":"minimize_other"}})"),
              "null");
    ASSERT_TRUE(call("start_focus_session", R"({"targetSec":1500})").ok());
    show("Firefox", 9);
    page("https://video.test/watch", "Tab");
    calls();
    const int64_t before = scalar("SELECT COUNT(*) FROM focus_interruptions");

    start_tracking();
    EXPECT_EQ(calls(), intercepted);
    page("https://docs.test/read", "Tab");
    advance(2);
    EXPECT_THAT(calls(), IsEmpty());  // left the blocked site: no more hiding
    page("https://video.test/watch", "Tab");
    advance(2);
    EXPECT_EQ(calls(), intercepted);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM focus_interruptions") - before, 2);

    ASSERT_EQ(call_text("stop_tracking"), "true");
    ASSERT_EQ(call_text("end_focus_session", R"({"status":"completed"})"), "null");
    advance(2);
  }
}

TEST_F(FocusLoopTest, ABreakHoldsTheStreakSoNoMilestoneIsRaised) {
  show("Editor", 5);
  start_tracking();
  ASSERT_EQ(call_text("focus_grant_break", R"({"seconds":7200})"), "null");
  advance(1798);
  EXPECT_EQ(with_tracker([](Tracker& t) { return t.focus_streak_secs; }), 0u);
  EXPECT_EQ(call_text("get_pending_milestones"), "[]");

  // After the break the streak counts again and the first milestone comes 1500 s later.
  advance(1502);
  auto pending = call("get_pending_milestones");
  ASSERT_TRUE(pending.ok()) << pending.error();
  ASSERT_EQ(pending->as_array().size(), 1u) << pending->dump();
  EXPECT_EQ(pending->as_array()[0].find("milestoneType")->as_string(), "focus_25min");
  const std::string id = pending->as_array()[0].find("id")->as_string();
  EXPECT_EQ(call_text("mark_milestones_seen", R"({"ids":[")" + id + R"("]})"), "null");
  EXPECT_EQ(call_text("get_pending_milestones"), "[]");
}

}  // namespace
}  // namespace dw
