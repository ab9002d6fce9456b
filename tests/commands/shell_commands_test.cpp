// The tray, notification and autostart commands on the fake desktop: what the menu shows after
// each order of label and user commands, what they refuse, and what reaches the desktop.

#include <gtest/gtest.h>

#include "support/log_capture.h"
#include "support/shell_fixture.h"

namespace dw::testing {
namespace {

const std::string kEnglish =
    R"({"focusLabel":"Focus","focusRemaining":"Focus left","startFocus":"Start focus",)"
    R"("notLoggedIn":"Not signed in","showWindow":"Show window","quit":"Quit Dayweaver"})";
const std::string kLabels = R"({"labels":)" + kEnglish + "}";

class ShellCommandsTest : public ShellTest {
 protected:
  std::string user_item() { return menu()[2]; }
  // Where the menu's "user" item leads now.
  std::string user_route() {
    desktop().select_tray_item("user");
    std::string route = "none";
    for (const std::string& call : recorded()) {
      if (call.find(R"("name":"navigate")") != std::string::npos) route = call;
    }
    return route;
  }
};

TEST_F(ShellCommandsTest, LabelsRetitleFourItemsAtOnceAndTheFocusItemAtTheNextCycle) {
  EXPECT_EQ(menu(),
            (std::vector<std::string>{"focus=专注: 0m", "start_focus=▶ 开始专注 (25分钟)",
                                      "user=未登录", "show=显示窗口", "quit=退出 Dayweaver"}));
  EXPECT_EQ(call("set_tray_labels", kLabels), "null");
  EXPECT_EQ(recorded(), (std::vector<std::string>{
                            R"({"call":"tray.item","id":"start_focus","text":"Start focus"})",
                            R"({"call":"tray.item","id":"show","text":"Show window"})",
                            R"({"call":"tray.item","id":"quit","text":"Quit Dayweaver"})",
                            R"({"call":"tray.item","id":"user","text":"Not signed in"})",
                        }));
  EXPECT_EQ(menu()[0], "focus=专注: 0m");
  advance(30);
  EXPECT_EQ(menu()[0], "focus=Focus: 0m");
  EXPECT_EQ(desktop().tray_title(), "0m");
}

TEST_F(ShellCommandsTest, UserAndLabelCommandsInEveryOrder) {
  struct Step {
    std::string command;
    std::string args;
    std::string user_item;
    std::string route;  // "/login" or "/profile"
  };
  const std::string login = R"({"call":"event","name":"navigate","payload":"/login"})";
  const std::string profile = R"({"call":"event","name":"navigate","payload":"/profile"})";
  const std::vector<std::vector<Step>> orders = {
      {{"update_tray_user", R"({"name":"Ada"})", "user=Ada", profile},
       {"set_tray_labels", kLabels, "user=Ada", profile},
       {"clear_tray_user", "{}", "user=Not signed in", login}},
      {{"set_tray_labels", kLabels, "user=Not signed in", login},
       {"update_tray_user", R"({"name":"Ada"})", "user=Ada", profile},
       {"update_tray_user", R"({"name":null})", "user=Not signed in", login}},
      {{"update_tray_user", R"({"name":""})", "user=", profile},
       {"clear_tray_user", "{}", "user=未登录", login},
       {"update_tray_user", "{}", "user=未登录", login},
       {"clear_tray_user", "{}", "user=未登录", login}},
  };
  for (const auto& order : orders) {
    start();
    for (const Step& step : order) {
      SCOPED_TRACE(step.command + " " + step.args);
      EXPECT_EQ(call(step.command, step.args), "null");
      EXPECT_EQ(user_item(), step.user_item);
      EXPECT_EQ(user_route(), step.route);
    }
  }
}

TEST_F(ShellCommandsTest, ArgumentErrorsChangeNothing) {
  call("update_tray_user", R"({"name":"Ada"})");
  const std::vector<std::string> before = menu();
  recorded();
  const std::string labels_error = "error: invalid args `labels` for command `set_tray_labels`: ";
  struct Case {
    std::string command;
    std::string args;
    std::string error;
  };
  std::string without_quit = kEnglish;
  without_quit.replace(without_quit.find(R"(,"quit")"),
                       std::string(R"(,"quit":"Quit Dayweaver")").size(), "");
  const Case cases[] = {
      {"set_tray_labels", "{}",
       labels_error + "command set_tray_labels missing required key labels"},
      {"set_tray_labels", R"({"labels":)" + without_quit + "}",
       labels_error + "missing field `quit`"},
      {"set_tray_labels", R"({"labels":{"quit":"a","quit":"b"}})",
       labels_error + "duplicate field `quit`"},
      {"set_tray_labels", R"({"labels":"x"})",
       labels_error + "invalid type: string \"x\", expected struct TrayLabels"},
      {"update_tray_user", R"({"name":5})",
       "error: invalid args `name` for command `update_tray_user`: invalid type: integer `5`, "
       "expected a string"},
      {"send_notification", R"({"body":"b"})",
       "error: invalid args `title` for command `send_notification`: command send_notification "
       "missing required key title"},
      {"send_notification", R"({"title":"t"})",
       "error: invalid args `body` for command `send_notification`: command send_notification "
       "missing required key body"},
      {"send_notification", "{}",
       "error: invalid args `title` for command `send_notification`: command send_notification "
       "missing required key title"},
      {"send_notification", R"({"title":1,"body":"b"})",
       "error: invalid args `title` for command `send_notification`: invalid type: integer `1`, "
       "expected a string"},
      {"resolve_wechat_qrcode_url", "{}",
       "error: invalid args `authorizeUrl` for command `resolve_wechat_qrcode_url`: command "
       "resolve_wechat_qrcode_url missing required key authorizeUrl"},
  };
  for (const Case& c : cases) EXPECT_EQ(call(c.command, c.args), c.error) << c.args;
  EXPECT_EQ(menu(), before);
  EXPECT_EQ(recorded(), std::vector<std::string>{});
  EXPECT_EQ(state().tray_labels->read()->quit, "退出 Dayweaver");
  EXPECT_EQ(call("resolve_wechat_qrcode_url", R"({"authorizeUrl":" \n"})"),
            "error: authorize_url_empty");
}

TEST_F(ShellCommandsTest, ABusyOrGoneMainThreadCannotHangARetitle) {
  LogCapture log;
  for (auto mode : {FakePlatform::MainThreadMode::kDrop, FakePlatform::MainThreadMode::kRefuse}) {
    desktop().set_main_thread_mode(mode);
    EXPECT_EQ(call("update_tray_user", R"({"name":"Ada"})"), "null");
    EXPECT_EQ(state().tray_user->read()->name, "Ada");
  }
  desktop().set_main_thread_mode(FakePlatform::MainThreadMode::kRun);
  desktop().set_main_thread_delay(std::chrono::seconds(10));  // answers after the deadline
  EXPECT_EQ(call("clear_tray_user"), "null");
  EXPECT_TRUE(log.has("WARN [dayweaver_lib::commands] 托盘菜单项 user 未能更新: timed out waiting on channel"));
  EXPECT_FALSE(state().tray_user->read()->name);
}

// Before the menu exists: the commands store what they are told and retitle nothing.
class ShellCommandsBeforeTheTray : public ShellTest {
 protected:
  void SetUp() override {
    StartupServices services = default_startup_services();
    services.build_tray = [](AppState&, const TrayLabels&) { return ok(); };
    start(services);
  }
};

TEST_F(ShellCommandsBeforeTheTray, StoreWithoutRetitling) {
  EXPECT_EQ(call("set_tray_labels", kLabels), "null");
  EXPECT_EQ(call("update_tray_user", R"({"name":"Ada"})"), "null");
  EXPECT_EQ(call("clear_tray_user"), "null");
  EXPECT_EQ(recorded(), std::vector<std::string>{});
  EXPECT_EQ(state().tray_labels->read()->quit, "Quit Dayweaver");
}

TEST_F(ShellCommandsTest, NotificationsReachTheDesktopUnchanged) {
  EXPECT_EQ(call("send_notification", R"({"title":"专注完成","body":"Well done"})"), "null");
  EXPECT_EQ(call("send_notification", R"({"title":"","body":""})"), "null");
  EXPECT_EQ(recorded(), (std::vector<std::string>{
                            R"({"call":"notification","title":"专注完成","body":"Well done"})",
                            R"({"call":"notification","title":"","body":""})",
                        }));
}

TEST_F(ShellCommandsTest, AutostartSwitchesAndReportsItsFailures) {
  EXPECT_EQ(call("is_autostart_enabled"), "false");
  EXPECT_EQ(call("enable_autostart"), "true");
  EXPECT_EQ(call("is_autostart_enabled"), "true");
  // The permission report does not look at the login entry.
  EXPECT_NE(call("check_permissions").find(R"("auto_start":false)"), std::string::npos);
  EXPECT_EQ(call("disable_autostart"), "true");
  EXPECT_EQ(call("is_autostart_enabled"), "false");
  EXPECT_EQ(recorded(), (std::vector<std::string>{R"({"call":"autostart","enabled":true})",
                                                  R"({"call":"autostart","enabled":false})"}));
  desktop().fail_autostart("read-only file system");
  EXPECT_EQ(call("enable_autostart"), "error: 启用自启动失败: read-only file system");
  EXPECT_EQ(call("disable_autostart"), "error: 禁用自启动失败: read-only file system");
  EXPECT_EQ(call("is_autostart_enabled"), "error: 检查自启动状态失败: read-only file system");
}

}  // namespace
}  // namespace dw::testing
