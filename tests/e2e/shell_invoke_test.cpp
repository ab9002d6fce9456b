// The tray, notification, autostart and QR commands through the command driver, one case each.

#include "invoke_fixture.h"
#include "support/local_http_server.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::HttpConnection;
using dw::testing::HttpRequest;
using dw::testing::InvokeTest;
using dw::testing::LocalHttpServer;

const std::string kStartupTitle =
    R"({"call":"tray.title","text":"0m"},{"call":"tray.item","id":"focus","text":"专注: 0m"})";

TEST_F(InvokeTest, TrayCommandsRetitleTheMenu) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"recorded":true})",
      R"({"cmd":"set_tray_labels","args":{"labels":{"focusLabel":"Focus","focusRemaining":"Left",)"
      R"("startFocus":"Start","notLoggedIn":"Guest","showWindow":"Show","quit":"Quit"}}})",
      R"({"cmd":"update_tray_user","args":{"name":"Ada"}})",
      R"({"cmd":"clear_tray_user","args":{}})",
      R"({"recorded":true})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           R"({"ok":null})",
                           R"({"ok":[)" + kStartupTitle + "]}",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":[{"call":"tray.item","id":"start_focus","text":"Start"},)"
                           R"({"call":"tray.item","id":"show","text":"Show"},)"
                           R"({"call":"tray.item","id":"quit","text":"Quit"},)"
                           R"({"call":"tray.item","id":"user","text":"Guest"},)"
                           R"({"call":"tray.item","id":"user","text":"Ada"},)"
                           R"({"call":"tray.item","id":"user","text":"Guest"}]})",
                       }));
}

TEST_F(InvokeTest, NotificationAndAutostartCommands) {
  DriverRun r = run({
      R"({"clock":"2025-03-01T09:00:00Z"})",
      R"({"recorded":true})",
      R"({"cmd":"send_notification","args":{"title":"专注完成","body":"25m"}})",
      R"({"cmd":"send_notification","args":{"title":"t"}})",
      R"({"cmd":"is_autostart_enabled","args":{}})",
      R"({"cmd":"enable_autostart","args":{}})",
      R"({"cmd":"is_autostart_enabled","args":{}})",
      R"({"cmd":"disable_autostart","args":{}})",
      R"({"cmd":"is_autostart_enabled","args":{}})",
      R"({"recorded":true})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           R"({"ok":null})",
                           R"({"ok":[)" + kStartupTitle + "]}",
                           R"({"ok":null})",
                           R"({"err":"invalid args `body` for command `send_notification`: )"
                           R"(command send_notification missing required key body"})",
                           R"({"ok":false})",
                           R"({"ok":true})",
                           R"({"ok":true})",
                           R"({"ok":true})",
                           R"({"ok":false})",
                           R"({"ok":[{"call":"notification","title":"专注完成","body":"25m"},)"
                           R"({"call":"autostart","enabled":true},)"
                           R"({"call":"autostart","enabled":false}]})",
                       }));
}

TEST_F(InvokeTest, QrcodeLookupAnswersADataUrl) {
  LocalHttpServer server([](const HttpRequest& r, HttpConnection& c) {
    if (r.target == "/authorize") {
      return c.respond(200, "OK", {}, R"(<img src="/connect/qrcode/abc">)");
    }
    c.respond(200, "OK", {"Content-Type: image/png"}, "png");
  });
  DriverRun r = run({
      R"({"cmd":"resolve_wechat_qrcode_url","args":{"authorizeUrl":")" + server.url("/authorize") +
          R"("}})",
      R"({"cmd":"resolve_wechat_qrcode_url","args":{"authorizeUrl":"  "}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{R"({"ok":"data:image/png;base64,cG5n"})",
                                                 R"({"err":"authorize_url_empty"})"}));
}

}  // namespace
