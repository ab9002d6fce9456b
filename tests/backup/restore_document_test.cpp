// Reading the backup document: accepted forms, the error text of the first fault, and the order
// in which faults are met.

#include "backup/restore_document.h"

#include <gtest/gtest.h>

#include <string>

#include "core/json.h"

namespace dw {
namespace {

Json parse(const std::string& text) {
  auto v = parse_json(text);
  EXPECT_TRUE(v.ok()) << v.error() << "\n" << text;
  return v.ok() ? *v : Json();
}

// The error text, or "ok" when the document reads.
std::string outcome(const std::string& document) {
  auto r = read_restore_data(parse(document));
  return r.ok() ? "ok" : r.error();
}

std::string apps(const std::string& elements) { return R"({"apps":[)" + elements + "]}"; }
const std::string kApp = R"("appId":"a","processName":"p","displayName":"d")";
std::string app_with(const std::string& extra) { return apps("{" + kApp + "," + extra + "}"); }
std::string level_with(const std::string& total_points) {
  return R"({"userLevels":[{"id":"main","totalPoints":)" + total_points +
         R"(,"currentLevel":1,"pointsToNext":5,"updatedAt":"t"}]})";
}
std::string shield_with(const std::string& total) {
  return R"({"protectionShields":[{"id":"main","total":)" + total +
         R"(,"maxHold":2,"updatedAt":"t"}]})";
}

TEST(RestoreDocument, FaultsAreReportedWithTheTextOfTheFirst) {
  struct Case {
    std::string document;
    std::string expected;
  };
  std::string fifteen = "[";
  for (int i = 0; i < 15; ++i) fifteen += i ? ",null" : "null";
  const Case cases[] = {
      {"{}", "ok"},
      {R"({"apps":null,"rules":[]})", "ok"},
      {R"({"Apps":5,"app_ids":5,"other":{"x":1}})", "ok"},
      {fifteen + ",null]", "ok"},
      {fifteen + "]", "invalid length 15, expected struct RestoreData with 16 elements"},
      {fifteen + ",null,null]", "invalid length 17, expected fewer elements in array"},
      {"null", "invalid type: null, expected struct RestoreData"},
      {R"("x")", "invalid type: string \"x\", expected struct RestoreData"},
      {"7", "invalid type: integer `7`, expected struct RestoreData"},
      {R"({"apps":{}})", "invalid type: map, expected a sequence"},
      {apps("5"), "invalid type: integer `5`, expected struct RestoreApp"},
      {apps("{" + kApp + "}"), "ok"},
      {apps(R"({"displayName":"d"})"), "missing field `appId`"},
      {apps(R"({"app_id":"a","processName":"p","displayName":"d"})"), "missing field `appId`"},
      {apps(R"(["a","p","d",null,null,null,null])"),
       "invalid length 7, expected struct RestoreApp with 8 elements"},
      {apps(R"(["a","p","d",null,null,null,null,null,null])"),
       "invalid length 9, expected fewer elements in array"},
      {apps(R"(["a","p","d",null,null,null,null,null])"), "ok"},
      {apps(R"([5,"p","d"])"), "invalid type: integer `5`, expected a string"},
      {level_with("3.0"), "invalid type: floating point `3.0`, expected i64"},
      {level_with("1e3"), "invalid type: floating point `1000.0`, expected i64"},
      {level_with("9223372036854775808"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {level_with("18446744073709551616"),
       "invalid type: floating point `1.8446744073709552e19`, expected i64"},
      {level_with("-9223372036854775808"), "ok"},
      {shield_with("2147483648"), "invalid value: integer `2147483648`, expected i32"},
      {shield_with("-2147483649"), "invalid value: integer `-2147483649`, expected i32"},
      {shield_with("2147483647"), "ok"},
      {shield_with("-2147483648"), "ok"},
      {shield_with("true"), "invalid type: boolean `true`, expected i32"},
      {R"({"heatmapHourly":[{"date":"d","hour":1,"activeSec":1,"idleSec":1,"scoreAvg":5}]})", "ok"},
      {R"({"heatmapHourly":[{"date":"d","hour":1,"activeSec":1,"idleSec":1,"scoreAvg":"5"}]})",
       "invalid type: string \"5\", expected f64"},
      {R"({"shieldUsage":[{"date":"d","usedAt":null}]})", "invalid type: null, expected a string"},
      {app_with(R"("iconPath":0)"), "invalid type: integer `0`, expected a string"},
      {R"({"events":[{"id":"e","tsStart":"s","tsEnd":"e","appId":"a","inputActive":1,"idle":false}]})",
       "invalid type: integer `1`, expected a boolean"},
      // The page title is read from the object form only; the positional form keeps 8 elements.
      {R"({"events":[{"id":"e","tsStart":"s","tsEnd":"e","appId":"a","inputActive":true,)"
       R"("idle":false,"pageTitle":null}]})",
       "ok"},
      {R"({"events":[{"id":"e","tsStart":"s","tsEnd":"e","appId":"a","inputActive":true,)"
       R"("idle":false,"pageTitle":5}]})",
       "invalid type: integer `5`, expected a string"},
      {R"({"events":[["e","s","e","a",null,null,true,false]]})", "ok"},
      {R"({"events":[["e","s","e","a",null,null,true,false,"t"]]})",
       "invalid length 9, expected fewer elements in array"},
      {R"({"streaks":[{"streakId":"s","startDate":"d","length":1,"isCurrent":true,)"
       R"("rewardsClaimed":[7]}]})",
       "invalid type: sequence, expected a string"},
      {R"({"checkIns":[{"date":"d","activeSec":1,"focusSec":1,"efficiency":1,"isValid":true,)"
       R"("isMakeup":false,"tier":null,"basePoints":1,"bonusMultiplier":1,"totalPoints":1,)"
       R"("createdAt":"c"}]})",
       "invalid type: null, expected a string"},
      // Repeated keys: the last one counts and an earlier one is never looked at.
      {apps(R"({"appId":5,"appId":"a","processName":"p","displayName":"d"})"), "ok"},
      {apps(R"({"appId":"a","appId":5,"processName":"p","displayName":"d"})"),
       "invalid type: integer `5`, expected a string"},
      // Present keys in byte order first, then the missing ones in field order.
      {apps(R"({"processName":1,"displayName":2})"),
       "invalid type: integer `2`, expected a string"},
      {apps(R"({"processName":"p"})"), "missing field `appId`"},
      {R"({"events":5,"apps":6})", "invalid type: integer `6`, expected a sequence"},
      {R"({"shieldUsage":5,"goalProgress":6,"goals":7})",
       "invalid type: integer `6`, expected a sequence"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(outcome(c.document), c.expected) << c.document;
  }
}

TEST(RestoreDocument, ReadsValuesAsSentAndKeepsWhichListsWereGiven) {
  auto doc = read_restore_data(
      parse(R"({"apps":null,"rules":[{"ruleId":"r","matchType":"nonsense","pattern":"p",)"
            R"("categoryId":"","productivityScore":1,"enabled":true,"isFocusWhitelist":true},)"
            R"(["r2","title","q",null,0.5,false]],)"
            R"("events":[{"id":"e","tsStart":"2024-05-01T10:00:00Z","tsEnd":"x","appId":"a",)"
            R"("pageTitle":"kept","inputActive":true,"idle":false}],)"
            R"("streaks":[{"streakId":"s","startDate":"d","length":3,"isCurrent":true,)"
            R"("rewardsClaimed":"[7]"}]})"));
  ASSERT_TRUE(doc.ok()) << doc.error();
  EXPECT_FALSE(doc->apps.has_value());
  EXPECT_FALSE(doc->categories.has_value());
  ASSERT_TRUE(doc->rules.has_value());
  ASSERT_EQ(doc->rules->size(), 2u);
  const RestoreRule& r = doc->rules->at(0);
  EXPECT_EQ(r.match_type, "nonsense");
  EXPECT_EQ(r.category_id, std::optional<std::string>(""));
  EXPECT_EQ(r.productivity_score, 1.0);
  EXPECT_EQ(r.is_focus_whitelist, std::optional<bool>(true));
  EXPECT_EQ(doc->rules->at(1).category_id, std::nullopt);
  EXPECT_EQ(doc->rules->at(1).is_focus_whitelist, std::nullopt);
  ASSERT_EQ(doc->events->size(), 1u);
  EXPECT_EQ(doc->events->at(0).ts_end, "x");
  EXPECT_EQ(doc->events->at(0).page_title, std::optional<std::string>("kept"));
  EXPECT_EQ(doc->streaks->at(0).rewards_claimed, std::optional<std::string>("[7]"));
  EXPECT_EQ(doc->streaks->at(0).end_date, std::nullopt);

  // The flag is an addition of the object form; a positional rule keeps its six elements.
  EXPECT_EQ(outcome(R"({"rules":[["r","process","p",null,1,true,true]]})"),
            "invalid length 7, expected fewer elements in array");
}

TEST(RestoreDocument, HostileValuesEndInAnErrorNotAHang) {
  // A huge list of the wrong records fails at its first element.
  std::string huge = R"({"events":[)";
  for (int i = 0; i < 200000; ++i) huge += i ? ",[]" : "[]";
  huge += "]}";
  EXPECT_EQ(outcome(huge), "invalid length 0, expected struct RestoreEvent with 8 elements");
  // Deep nesting where a text is expected is named, not walked.
  std::string deep = "1";
  for (int i = 0; i < 100; ++i) deep = "[" + deep + "]";
  EXPECT_EQ(outcome(app_with(R"("bundleId":)" + deep)),
            "invalid type: sequence, expected a string");
  EXPECT_EQ(outcome(R"({"unknown":)" + deep + "}"), "ok");
}

}  // namespace
}  // namespace dw
