#include "commands/settings_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "records_fixture.h"
#include "storage/kv_settings.h"
#include "storage/settings.h"

namespace dw {
namespace {

using testing::RecordsTest;

constexpr const char* kSent =
    R"({"recordWindowTitle":false,"recordUrl":false,"blacklistedApps":["Steam","Steam"],)"
    R"("blacklistedDomains":["youtube.com"],"idleThresholdSeconds":0,"sampleIntervalMs":1,)"
    R"("autoStart":false,"showTrayIcon":false,"focusStrictness":"notify"})";

class SettingsCommandsTest : public RecordsTest {
 protected:
  Result<Json> call(const char* name, const std::string& args_json) {
    const Json args = parse(args_json);
    const CommandArgs args_view(name, args);
    const std::string command = name;
    if (command == "update_settings") {
      return update_settings_command(*db_, args_view,
                                     [this](const Settings& s) { applied_.push_back(s); });
    }
    if (command == "get_kv_setting") return get_kv_setting_command(*db_, args_view);
    if (command == "set_kv_setting") return set_kv_setting_command(*db_, args_view);
    return get_settings_command(*db_);
  }
  std::string reply(const char* name, const std::string& args_json) {
    auto r = call(name, args_json);
    return r.ok() ? r->dump() : "error: " + r.error();
  }

  std::vector<Settings> applied_;
};

TEST_F(SettingsCommandsTest, GetAnswersDefaultsThenWhatUpdateStored) {
  EXPECT_EQ(reply("get_settings", "{}"),
            R"({"recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],)"
            R"("blacklistedDomains":[],"idleThresholdSeconds":180,"sampleIntervalMs":2000,)"
            R"("autoStart":true,"showTrayIcon":true,"focusStrictness":"minimize_other"})");

  EXPECT_EQ(reply("update_settings", std::string(R"({"settings":)") + kSent + "}"), "null");
  EXPECT_EQ(reply("get_settings", "{}"), kSent);
  ASSERT_EQ(applied_.size(), 1u);
  EXPECT_EQ(applied_[0], load_settings(*db_));
  EXPECT_EQ(applied_[0].sample_interval_ms, 1u);  // kept as sent
}

TEST_F(SettingsCommandsTest, UpdateWithoutStrictnessStoresTheDefaultExplicitly) {
  EXPECT_EQ(reply("update_settings", R"({"settings":[true,true,[],[],180,2000,true,true]})"),
            "null");
  EXPECT_EQ(get_kv_setting(*db_, "main")->value_or(""),
            R"({"recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],)"
            R"("blacklistedDomains":[],"idleThresholdSeconds":180,"sampleIntervalMs":2000,)"
            R"("autoStart":true,"showTrayIcon":true,"focusStrictness":"minimize_other"})");
}

TEST_F(SettingsCommandsTest, RefusedOrFailedUpdateStoresAndAppliesNothing) {
  EXPECT_EQ(reply("update_settings", "{}"),
            "error: invalid args `settings` for command `update_settings`: command "
            "update_settings missing required key settings");
  EXPECT_EQ(
      reply("update_settings", R"({"settings":[true,true,[],[],180,2000,true,true,"strict"]})"),
      "error: invalid args `settings` for command `update_settings`: unknown variant "
      "`strict`, expected one of `notify`, `steal_focus`, `overlay`, `minimize_other`");
  EXPECT_EQ(reply("update_settings", R"({"settings":[true,true,[],[],-1,2000,true,true]})"),
            "error: invalid args `settings` for command `update_settings`: invalid value: "
            "integer `-1`, expected u64");
  EXPECT_FALSE(*get_kv_setting(*db_, "main"));

  exec("DROP TABLE settings");
  EXPECT_EQ(reply("update_settings", std::string(R"({"settings":)") + kSent + "}"),
            "error: 保存设置失败: no such table: settings");
  EXPECT_TRUE(applied_.empty());
  EXPECT_EQ(reply("get_settings", "{}"), write_settings_json(Settings{}));
}

TEST_F(SettingsCommandsTest, KeyValueCommandsReadBackWhatTheyWrote) {
  EXPECT_EQ(reply("get_kv_setting", R"({"key":"theme"})"), "null");
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"theme","value":"{\"mode\":\"dark\"}"})"), "null");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":"theme"})"), R"("{\"mode\":\"dark\"}")");
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"","value":""})"), "null");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":""})"), R"("")");

  // The typed settings' row is one more key.
  EXPECT_EQ(reply("update_settings", std::string(R"({"settings":)") + kSent + "}"), "null");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":"main"})"), Json(std::string(kSent)).dump());
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"main","value":"[]"})"), "null");
  EXPECT_EQ(reply("get_settings", "{}"), write_settings_json(Settings{}));
  EXPECT_EQ(applied_.size(), 1u);  // a key/value write is not handed to the tracker
}

TEST_F(SettingsCommandsTest, KeyValueArgumentAndStorageErrors) {
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"theme"})"),
            "error: invalid args `value` for command `set_kv_setting`: command set_kv_setting "
            "missing required key value");
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"theme","value":1})"),
            "error: invalid args `value` for command `set_kv_setting`: invalid type: integer "
            "`1`, expected a string");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":null})"),
            "error: invalid args `key` for command `get_kv_setting`: invalid type: null, "
            "expected a string");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":"theme"})"), "null");

  exec("DROP TABLE settings");
  EXPECT_EQ(reply("get_kv_setting", R"({"key":"theme"})"),
            "error: 读取设置失败: no such table: settings");
  EXPECT_EQ(reply("set_kv_setting", R"({"key":"theme","value":"x"})"),
            "error: 写入设置失败: no such table: settings");
}

}  // namespace
}  // namespace dw
