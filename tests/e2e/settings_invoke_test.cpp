// The settings commands as the page reaches them through the command driver.

#include "invoke_fixture.h"

namespace {

using dw::testing::DriverRun;
using dw::testing::InvokeTest;

TEST_F(InvokeTest, SettingsAndKeyValueSettingsReadBackWhatWasWritten) {
  const std::string defaults =
      R"({"recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],)"
      R"("blacklistedDomains":[],"idleThresholdSeconds":180,"sampleIntervalMs":2000,)"
      R"("autoStart":true,"showTrayIcon":true,"focusStrictness":"minimize_other"})";
  const std::string changed =
      R"({"recordWindowTitle":false,"recordUrl":false,"blacklistedApps":["Steam"],)"
      R"("blacklistedDomains":["example.com"],"idleThresholdSeconds":60,"sampleIntervalMs":500,)"
      R"("autoStart":false,"showTrayIcon":true,"focusStrictness":"notify"})";
  DriverRun r = run({
      R"({"cmd":"get_settings","args":{}})",
      R"({"cmd":"update_settings","args":{"settings":)" + changed + "}}",
      R"({"cmd":"get_settings","args":{}})",
      R"({"cmd":"get_kv_setting","args":{"key":"theme"}})",
      R"({"cmd":"set_kv_setting","args":{"key":"theme","value":"dark"}})",
      R"({"cmd":"get_kv_setting","args":{"key":"theme"}})",
  });
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.replies, (std::vector<std::string>{
                           R"({"ok":)" + defaults + "}",
                           R"({"ok":null})",
                           R"({"ok":)" + changed + "}",
                           R"({"ok":null})",
                           R"({"ok":null})",
                           R"({"ok":"dark"})",
                       }));
  // The next start reads what was stored.
  DriverRun again = run({R"({"cmd":"get_settings","args":{}})"});
  EXPECT_EQ(again.replies, std::vector<std::string>{R"({"ok":)" + changed + "}"});
}

}  // namespace
