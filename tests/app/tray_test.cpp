// The tray on the fake desktop: its menu and icon, the title task's texts and rhythm, the menu,
// icon and shortcut handlers, with and without the main window, and a desktop without a tray.

#include "app/tray.h"

#include <gtest/gtest.h>

#include "app/run_events.h"
#include "app/tray_icon.h"
#include "app/tray_title.h"
#include "support/log_capture.h"
#include "support/shell_fixture.h"

namespace dw::testing {
namespace {

const std::string kShow = R"({"call":"window.show","label":"main"})";
const std::string kFocus = R"({"call":"window.focus","label":"main"})";
std::string navigate(const char* route) {
  return std::string(R"({"call":"event","name":"navigate","payload":")") + route + "\"}";
}
std::string title(const char* text) {
  return std::string(R"({"call":"tray.title","text":")") + text + "\"}";
}
std::string focus_item(const char* text) {
  return std::string(R"({"call":"tray.item","id":"focus","text":")") + text + "\"}";
}

TEST(FormatDurationShort, MinutesBelowAnHourThenHoursAndTwoDigitMinutes) {
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "0m"},      {59, "0m"},     {60, "1m"},       {3599, "59m"},      {3600, "1:00"},
      {3660, "1:01"}, {7322, "2:02"}, {90000, "25:00"}, {360000, "100:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(format_duration_short(seconds), text);
}

TEST(TrayTitleTexts, SessionRemainingOrTodaysTotals) {
  const DateTime now = at("2025-03-01T10:00:00Z");
  struct Case {
    std::string started_at;
    uint64_t target;
    const char* title;
    const char* item;
  };
  const Case cases[] = {
      {"2025-03-01T09:59:00+00:00", 1500, "专注 24m", "专注剩余: 24m"},
      {"2025-03-01T09:33:20+00:00", 1500, "专注 0m", "专注剩余: 0m"},    // 1600 s ago
      {"2025-03-01T10:05:00+00:00", 1500, "专注 25m", "专注剩余: 25m"},  // starts later
      {"not a time", 5400, "专注 1:30", "专注剩余: 1:30"},
      {"2025-03-01T09:59:59.900+00:00", 120, "专注 1m", "专注剩余: 1m"},  // whole seconds
  };
  for (const Case& c : cases) {
    FocusSession session;
    session.started_at = c.started_at;
    session.target_sec = c.target;
    const TrayTitle t = session_tray_title(session, now, "专注", "专注剩余");
    EXPECT_EQ(t.title, c.title) << c.started_at;
    EXPECT_EQ(t.focus_item, c.item) << c.started_at;
  }
  const TrayTitle today = today_tray_title(TodayTotals{11100, 2700}, "专注");
  EXPECT_EQ(today.title, "3:05");
  EXPECT_EQ(today.focus_item, "专注: 45m");
}

class TrayTest : public ShellTest {};

TEST_F(TrayTest, TheIconAndMenuAsBuilt) {
  ASSERT_TRUE(desktop().has_tray());
  EXPECT_EQ(menu(),
            (std::vector<std::string>{"focus=专注: 0m", "start_focus=▶ 开始专注 (25分钟)",
                                      "user=未登录", "show=显示窗口", "quit=退出 Dayweaver"}));
  const auto items = desktop().tray_items();
  EXPECT_FALSE(items[0].enabled);
  for (size_t i = 1; i < items.size(); ++i) EXPECT_TRUE(items[i].enabled) << items[i].id;
  EXPECT_EQ(desktop().tray_title(), "0m");
  const auto png = tray_icon_png();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin(), png.begin() + 8), "\x89PNG\r\n\x1a\n");
  ASSERT_TRUE(state().tray_items->read()->has_value());

  // A second tray cannot be built; the shell's error is the setup's error.
  desktop().fail_tray("no menu");
  auto again = build_tray(state(), default_tray_labels());
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "no menu");
}

TEST_F(TrayTest, TheTitleFollowsTheSessionEveryFiveSecondsAndTodayEveryThirty) {
  advance(60);
  EXPECT_EQ(recorded(), (std::vector<std::string>{title("0m"), focus_item("专注: 0m"), title("0m"),
                                                  focus_item("专注: 0m")}));

  ASSERT_NE(call("start_focus_session", R"({"targetSec":1500})").find("\"id\""), std::string::npos);
  advance(30);  // the idle wait ends; the session shows from then on
  recorded();
  advance(5);
  EXPECT_EQ(recorded(), (std::vector<std::string>{title("专注 24m"), focus_item("专注剩余: 24m")}));
  advance(60);
  EXPECT_EQ(recorded().size(), 24u);
  EXPECT_EQ(desktop().tray_title(), "专注 23m");

  // New labels show at the next cycle.
  call("set_tray_labels",
       R"({"labels":{"focusLabel":"Focus","focusRemaining":"Left","startFocus":"s",)"
       R"("notLoggedIn":"n","showWindow":"w","quit":"q"}})");
  advance(5);
  EXPECT_EQ(desktop().tray_title(), "Focus 23m");
  EXPECT_EQ(menu()[0], "focus=Left: 23m");
}

TEST_F(TrayTest, MenuItemsBringTheWindowAndNavigate) {
  struct Case {
    const char* item;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"start_focus", {kShow, kFocus, navigate("/focus")}},
      {"show", {kShow, kFocus}},
      {"user", {kShow, kFocus, navigate("/login")}},
      {"focus", {}},
      {"no_such_item", {}},
  };
  for (const Case& c : cases) {
    desktop().select_tray_item(c.item);
    EXPECT_EQ(recorded(), c.calls) << c.item;
  }
  EXPECT_TRUE(desktop().exit_requests().empty());
  desktop().select_tray_item("quit");
  EXPECT_EQ(desktop().exit_requests(), (std::vector<std::optional<int32_t>>{0}));
}

TEST_F(TrayTest, WithoutTheMainWindowTheItemsAndTheShortcutDoNothing) {
  desktop().set_window_exists("main", false);
  for (const char* item : {"start_focus", "show", "user"}) desktop().select_tray_item(item);
  desktop().press_shortcut();
  desktop().click_tray_icon(TrayIconEvent{});
  EXPECT_EQ(recorded(), (std::vector<std::string>{title("0m"), focus_item("专注: 0m")}));
}

TEST_F(TrayTest, TheShortcutNavigatesOncePerPress) {
  EXPECT_EQ(desktop().shortcut(), "Super+Shift+F");
  desktop().press_shortcut();
  EXPECT_EQ(recorded(), (std::vector<std::string>{kShow, kFocus, navigate("/focus")}));
  on_global_shortcut(desktop(), ShortcutState::kReleased);
  EXPECT_EQ(recorded(), std::vector<std::string>{});
}

TEST_F(TrayTest, AReleasedClickShowsTodayAndOnlyTheLeftButtonBringsTheWindow) {
  using Kind = TrayIconEvent::Kind;
  struct Case {
    TrayIconEvent event;
    std::vector<std::string> calls;
  };
  const std::vector<std::string> totals = {title("0m"), focus_item("专注: 0m")};
  const Case cases[] = {
      // The title is posted to the main thread, so it lands after the window calls.
      {{Kind::kClick, MouseButton::kLeft, ButtonState::kUp},
       {kShow, kFocus, title("0m"), focus_item("专注: 0m")}},
      {{Kind::kClick, MouseButton::kRight, ButtonState::kUp}, totals},
      {{Kind::kClick, MouseButton::kMiddle, ButtonState::kUp}, totals},
      {{Kind::kClick, MouseButton::kLeft, ButtonState::kDown}, {}},
      {{Kind::kDoubleClick, MouseButton::kLeft, ButtonState::kUp}, {}},
      {{Kind::kEnter, MouseButton::kLeft, ButtonState::kUp}, {}},
  };
  for (const Case& c : cases) {
    desktop().click_tray_icon(c.event);
    EXPECT_EQ(recorded(), c.calls);
  }
}

TEST_F(TrayTest, WithoutATrayTheProgramRunsOnAndClosingTheWindowQuits) {
  LogCapture log;
  desktop().set_tray_host(false);
  ASSERT_TRUE(build_tray(state(), default_tray_labels()).ok());
  EXPECT_TRUE(log.has("WARN [dayweaver_lib] 桌面没有可显示托盘图标的系统托盘: 程序继续运行，关闭主窗口将退出程序"));

  bool prevented = false;
  const auto close = [&] {
    handle_run_event(desktop(), nullptr,
                     WindowEvent{"main", WindowCloseRequested{[&] { prevented = true; }}});
  };
  close();
  EXPECT_TRUE(prevented);
  EXPECT_EQ(desktop().exit_requests(), (std::vector<std::optional<int32_t>>{0}));
  EXPECT_TRUE(desktop().window("main").visible);
  EXPECT_TRUE(log.has("INFO [dayweaver_lib] 窗口事件: 没有系统托盘，关闭窗口即退出 label=main"));

  // With a tray the window only hides.
  desktop().set_tray_host(true);
  close();
  EXPECT_EQ(desktop().exit_requests().size(), 1u);
  EXPECT_FALSE(desktop().window("main").visible);
}

TEST_F(TrayTest, TheTitleTaskEndsOnceTheEventLoopHasEnded) {
  desktop().close_main_thread();
  refresh_tray_title_task(std::stop_token(), tray_handles(state()));  // returns, not sleeps
  EXPECT_EQ(recorded(), std::vector<std::string>{});
}

}  // namespace
}  // namespace dw::testing
