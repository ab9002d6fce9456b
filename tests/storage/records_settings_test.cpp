#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/json_decode.h"
#include "records_fixture.h"
#include "storage/kv_settings.h"
#include "storage/settings.h"

namespace dw {
namespace {

using testing::RecordsTest;

constexpr const char* kDefaultText =
    R"({"recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],"blacklistedDomains":[],)"
    R"("idleThresholdSeconds":180,"sampleIntervalMs":2000,"autoStart":true,"showTrayIcon":true,)"
    R"("focusStrictness":"minimize_other"})";

Settings unusual_settings() {
  Settings s;
  s.record_window_title = false;
  s.record_url = false;
  s.blacklisted_apps = {"Steam", "Steam", "\"quoted\"\n"};
  s.blacklisted_domains = {"youtube.com"};
  s.idle_threshold_seconds = UINT64_MAX;
  s.sample_interval_ms = 0;
  s.auto_start = false;
  s.show_tray_icon = false;
  s.focus_strictness = FocusStrictness::StealFocus;
  return s;
}

Result<Settings> decode_settings(const Json& v) {
  Settings out;
  DW_CHECK(decode(v, out));
  return out;
}

class SettingsTest : public RecordsTest {
 protected:
  std::string stored_main() {
    auto v = get_kv_setting(*db_, "main");
    EXPECT_TRUE(v.ok()) << v.error();
    return v.ok() && *v ? **v : "<none>";
  }
};

TEST_F(SettingsTest, DefaultsAndFullRecordAsJson) {
  EXPECT_EQ(write_settings_json(Settings{}), kDefaultText);
  EXPECT_EQ(write_settings_json(unusual_settings()),
            R"({"recordWindowTitle":false,"recordUrl":false,)"
            R"("blacklistedApps":["Steam","Steam","\"quoted\"\n"],)"
            R"("blacklistedDomains":["youtube.com"],"idleThresholdSeconds":18446744073709551615,)"
            R"("sampleIntervalMs":0,"autoStart":false,"showTrayIcon":false,)"
            R"("focusStrictness":"steal_focus"})");
}

TEST_F(SettingsTest, ReadsObjectAndArrayForms) {
  auto full = decode_settings(parse(write_settings_json(unusual_settings())));
  ASSERT_TRUE(full.ok()) << full.error();
  EXPECT_EQ(*full, unusual_settings());

  // focusStrictness may be left out; unknown keys are ignored; the one-key object form works.
  auto sparse = decode_settings(
      parse(R"({"recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],"extra":1,)"
            R"("blacklistedDomains":[],"idleThresholdSeconds":180,"sampleIntervalMs":2000,)"
            R"("autoStart":true,"showTrayIcon":true})"));
  ASSERT_TRUE(sparse.ok()) << sparse.error();
  EXPECT_EQ(*sparse, Settings{});

  auto array = decode_settings(parse(R"([false,true,["a"],[],1,2,true,false])"));
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->blacklisted_apps, std::vector<std::string>{"a"});
  EXPECT_EQ(array->idle_threshold_seconds, 1u);
  EXPECT_EQ(array->focus_strictness, FocusStrictness::MinimizeOther);

  auto one_key = decode_settings(parse(R"([true,true,[],[],1,2,true,true,{"overlay":null}])"));
  ASSERT_TRUE(one_key.ok()) << one_key.error();
  EXPECT_EQ(one_key->focus_strictness, FocusStrictness::Overlay);
}

TEST_F(SettingsTest, RefusesUnreadableArguments) {
  const std::string head =
      R"("recordWindowTitle":true,"recordUrl":true,"blacklistedApps":[],"blacklistedDomains":[],)"
      R"("autoStart":true,"showTrayIcon":true)";
  struct Case {
    std::string json;
    std::string error;
  };
  const Case cases[] = {
      {"{" + head + R"(,"idleThresholdSeconds":180})", "missing field `sampleIntervalMs`"},
      {"{" + head + R"(,"idleThresholdSeconds":-1,"sampleIntervalMs":2000})",
       "invalid value: integer `-1`, expected u64"},
      {"{" + head + R"(,"idleThresholdSeconds":1.5,"sampleIntervalMs":2000})",
       "invalid type: floating point `1.5`, expected u64"},
      {"{" + head + R"(,"idleThresholdSeconds":1,"sampleIntervalMs":2,"recordUrl":false})",
       "duplicate field `recordUrl`"},
      {"{" + head + R"(,"idleThresholdSeconds":1,"sampleIntervalMs":2,"focusStrictness":"strict"})",
       "unknown variant `strict`, expected one of `notify`, `steal_focus`, `overlay`, "
       "`minimize_other`"},
      {R"([true,true,[],[],1,2,true])",
       "invalid length 7, expected struct Settings with 9 elements"},
      {R"([true,true,[],[],1,2,true,true,"notify",0])",
       "invalid length 10, expected fewer elements in array"},
      {R"("main")", "invalid type: string \"main\", expected struct Settings"},
  };
  for (const Case& c : cases) {
    auto r = decode_settings(parse(c.json));
    ASSERT_FALSE(r.ok()) << c.json;
    EXPECT_EQ(r.error(), c.error) << c.json;
  }
  // null is refused for every field, focusStrictness included.
  EXPECT_FALSE(decode_settings(parse("{" + head +
                                     R"(,"idleThresholdSeconds":1,"sampleIntervalMs":2,)"
                                     R"("focusStrictness":null})"))
                   .ok());
  EXPECT_FALSE(
      decode_settings(parse(R"({"recordWindowTitle":null,"recordUrl":true,"blacklistedApps":[],)"
                            R"("blacklistedDomains":[],"idleThresholdSeconds":1,)"
                            R"("sampleIntervalMs":2,"autoStart":true,"showTrayIcon":true})"))
          .ok());
}

TEST_F(SettingsTest, SaveThenLoadKeepsEveryField) {
  EXPECT_EQ(load_settings(*db_), Settings{});
  ASSERT_TRUE(save_settings(*db_, unusual_settings()).ok());
  EXPECT_EQ(load_settings(*db_), unusual_settings());
  ASSERT_TRUE(save_settings(*db_, Settings{}).ok());
  EXPECT_EQ(stored_main(), kDefaultText);
  EXPECT_EQ(load_settings(*db_), Settings{});
}

TEST_F(SettingsTest, UnreadableStoredTextGivesTheWholeDefaults) {
  const std::string without_focus =
      R"({"recordWindowTitle":false,"recordUrl":true,"blacklistedApps":["x"],)"
      R"("blacklistedDomains":[],"idleThresholdSeconds":5,"sampleIntervalMs":7,)"
      R"("autoStart":false,"showTrayIcon":true})";
  ASSERT_TRUE(set_kv_setting(*db_, "main", without_focus + "  \n").ok());
  Settings loaded = load_settings(*db_);
  EXPECT_FALSE(loaded.record_window_title);
  EXPECT_EQ(loaded.sample_interval_ms, 7u);
  EXPECT_EQ(loaded.focus_strictness, FocusStrictness::MinimizeOther);

  const std::string unreadable[] = {
      // autoStart missing: no field of a partly readable text is kept
      R"({"recordWindowTitle":false,"recordUrl":true,"blacklistedApps":[],)"
      R"("blacklistedDomains":[],"idleThresholdSeconds":5,"sampleIntervalMs":7,)"
      R"("showTrayIcon":true})",
      without_focus + "x",
      R"([false,true,[],[],5,7,false,true,null])",
      R"([false,true,[],[],5,7,false,true,"Notify"])",
      "",
      "not json",
  };
  for (const std::string& text : unreadable) {
    ASSERT_TRUE(set_kv_setting(*db_, "main", text).ok());
    EXPECT_EQ(load_settings(*db_), Settings{}) << text;
  }
}

TEST_F(SettingsTest, LoadGivesDefaultsWhenTheTableIsGone) {
  ASSERT_TRUE(save_settings(*db_, unusual_settings()).ok());
  exec("DROP TABLE settings");
  EXPECT_EQ(load_settings(*db_), Settings{});
  auto saved = save_settings(*db_, unusual_settings());
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "no such table: settings");
}

TEST_F(SettingsTest, KeyValueSettingsKeepTextsAsGiven) {
  auto missing = get_kv_setting(*db_, "theme");
  ASSERT_TRUE(missing.ok()) << missing.error();
  EXPECT_FALSE(*missing);

  ASSERT_TRUE(set_kv_setting(*db_, "theme", "dark").ok());
  ASSERT_TRUE(set_kv_setting(*db_, "theme", R"({"mode":"light"})").ok());
  ASSERT_TRUE(set_kv_setting(*db_, "", "").ok());
  EXPECT_EQ(get_kv_setting(*db_, "theme")->value_or(""), R"({"mode":"light"})");
  auto empty = get_kv_setting(*db_, "");
  ASSERT_TRUE(empty.ok() && *empty);
  EXPECT_EQ(**empty, "");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM settings WHERE key = 'theme'"), 1);

  // "main" is not reserved: the typed settings read whatever is there.
  ASSERT_TRUE(save_settings(*db_, unusual_settings()).ok());
  EXPECT_EQ(stored_main(), write_settings_json(unusual_settings()));
  ASSERT_TRUE(set_kv_setting(*db_, "main", "{}").ok());
  EXPECT_EQ(load_settings(*db_), Settings{});
}

}  // namespace
}  // namespace dw
