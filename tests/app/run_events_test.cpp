// The run-event handler: the window lifecycle and its log lines.

#include "app/run_events.h"

#include <gtest/gtest.h>

#include "app/exit_tracker.h"
#include "core/clock.h"
#include "platform/fake/fake_platform.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

class RunEventsTest : public ::testing::Test {
 protected:
  void send(RunEvent e) { handle_run_event(desktop, &tracker, e); }
  template <class What>
  static RunEvent window(What what) {
    return WindowEvent{"main", std::move(what)};
  }

  testing::TempDir dir;
  ExitTracker tracker{dir.path(), "t", 1};
  FakePlatform desktop{system_clock()};
  testing::LogCapture log{"info"};
};

TEST_F(RunEventsTest, CloseHidesToTrayAndKeepsRunning) {
  bool prevented = false;
  send(window(WindowCloseRequested{[&] { prevented = true; }}));
  EXPECT_TRUE(prevented);
  EXPECT_FALSE(desktop.window("main").visible);
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "INFO [dayweaver_lib] 窗口事件: close_requested label=main",
                             "INFO [dayweaver_lib] 窗口事件: hidden_to_tray label=main",
                         }));
  EXPECT_FALSE(std::filesystem::exists(dir / "last-exit.json"));
}

TEST_F(RunEventsTest, CloseOfAMissingWindowIsStillPrevented) {
  desktop.set_window_exists("main", false);
  bool prevented = false;
  send(window(WindowCloseRequested{[&] { prevented = true; }}));
  EXPECT_TRUE(prevented);
  EXPECT_TRUE(desktop.take_recorded().as_array().empty());
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RunEventsTest, FailedHideIsStillReportedAsHidden) {
  desktop.fail_windows("no display");
  send(window(WindowCloseRequested{}));
  EXPECT_TRUE(log.has("INFO [dayweaver_lib] 窗口事件: hidden_to_tray label=main"));
}

TEST_F(RunEventsTest, ReopenShowsAndFocusesTheMainWindow) {
  ASSERT_TRUE(desktop.hide_window("main").ok());
  desktop.take_recorded();
  send(ReopenEvent{});
  EXPECT_EQ(desktop.take_recorded().dump(),
            R"([{"call":"window.show","label":"main"},{"call":"window.focus","label":"main"}])");
  EXPECT_TRUE(desktop.window("main").visible);
  EXPECT_TRUE(log.lines().empty());
  desktop.set_window_exists("main", false);
  send(ReopenEvent{});
  EXPECT_TRUE(desktop.take_recorded().as_array().empty());
}

TEST_F(RunEventsTest, LifecycleAndWindowLines) {
  send(ReadyEvent{});
  send(ResumedEvent{});
  send(window(WindowResized{800, 600}));
  send(window(WindowMoved{-5, 10}));
  send(window(WindowFocusChanged{true}));
  send(window(WindowDestroyed{}));
  send(window(OtherWindowEvent{}));
  send(OtherRunEvent{});
  send(ExitRequestedEvent{3});
  send(ExitRequestedEvent{std::nullopt});
  send(ExitEvent{});
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "INFO [dayweaver_lib] 应用生命周期: ready",
                             "INFO [dayweaver_lib] 应用生命周期: resumed",
                             "INFO [dayweaver_lib] 窗口事件: focused label=main focused=true",
                             "WARN [dayweaver_lib] 窗口事件: destroyed label=main",
                             "INFO [dayweaver_lib] 应用生命周期: exit_requested code=Some(3)",
                             "INFO [dayweaver_lib] 应用生命周期: exit_requested code=None",
                             "INFO [dayweaver_lib] 应用生命周期: exit",
                         }));
}

TEST_F(RunEventsTest, ResizeAndMoveAreDebugLines) {
  testing::LogCapture debug{"debug"};
  send(window(WindowResized{800, 600}));
  send(window(WindowMoved{-5, 10}));
  EXPECT_EQ(debug.lines(), (std::vector<std::string>{
                               "DEBUG [dayweaver_lib] 窗口事件: resized label=main width=800 "
                               "height=600",
                               "DEBUG [dayweaver_lib] 窗口事件: moved label=main x=-5 y=10",
                           }));
}

}  // namespace
}  // namespace dw
