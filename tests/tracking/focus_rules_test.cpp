#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "focus_fixture.h"

namespace dw {
namespace {

using ::testing::MatchesRegex;
using ::testing::StartsWith;

using FocusRulesTest = testing::FocusTest;

std::string add_args(const char* pattern, const char* match_type, bool allow) {
  return std::string(R"({"pattern":")") + pattern + R"(","matchType":")" + match_type +
         R"(","isWhitelist":)" + (allow ? "true" : "false") + "}";
}

TEST_F(FocusRulesTest, AddedRulesAreListedAsBlockThenAllow) {
  EXPECT_EQ(reply("get_focus_rules"), "[[],[]]");
  EXPECT_EQ(reply("add_focus_rule", add_args("YouTube.com", "domain", false)), "null");
  EXPECT_EQ(reply("add_focus_rule", add_args("YouTube.com", "domain", true)), "null");
  EXPECT_EQ(reply("add_focus_rule", add_args("", "title", false)), "null");

  EXPECT_EQ(text("SELECT group_concat(match_type || '|' || pattern || '|' || "
                 "ifnull(category_id, 'NULL') || '|' || productivity_score || '|' || enabled || "
                 "'|' || is_focus_whitelist, ' ; ') FROM (SELECT * FROM rules ORDER BY "
                 "productivity_score, match_type)"),
            "domain|YouTube.com|NULL|-1.0|1|0 ; title||NULL|-1.0|1|0 ; "
            "domain|YouTube.com|NULL|1.0|1|1");
  const std::string block_id =
      text("SELECT rule_id FROM rules WHERE match_type = 'domain' AND is_focus_whitelist = 0");
  const std::string allow_id = text("SELECT rule_id FROM rules WHERE is_focus_whitelist = 1");
  EXPECT_THAT(block_id, MatchesRegex("[0-9a-f-]{36}"));

  auto rules = call("get_focus_rules");
  ASSERT_TRUE(rules.ok()) << rules.error();
  ASSERT_EQ(rules->as_array().size(), 2u);
  EXPECT_EQ(rules->as_array()[0].as_array().size(), 2u);
  EXPECT_EQ(rules->as_array()[1].dump(), R"([{"ruleId":")" + allow_id +
                                             R"(","pattern":"YouTube.com","matchType":"domain",)"
                                             R"("isWhitelist":true}])");

  EXPECT_EQ(reply("remove_focus_rule", R"({"ruleId":")" + block_id + "\"}"), "null");
  EXPECT_EQ(reply("remove_focus_rule", R"({"ruleId":"no-such-rule"})"), "null");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules"), 2);
}

TEST_F(FocusRulesTest, DuplicatesByKindTypeAndPatternAsideFromCase) {
  exec("INSERT INTO categories (category_id, name, color) VALUES ('cat_fun', 'fun', '#000000')");
  exec(
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score, "
      "enabled, is_focus_whitelist) VALUES "
      "('seeded', 'process', 'steam', 'cat_fun', -1.0, 1, 0),"
      "('off', 'domain', 'reddit.com', NULL, -1.0, 0, 0),"
      "('mild', 'domain', 'news.com', 'cat_fun', -0.5, 1, 0)");
  struct Case {
    const char* pattern;
    const char* match_type;
    bool allow;
    bool added;
  };
  const std::vector<Case> cases = {
      {"STEAM", "process", false, false},      // the seeded block rule counts
      {"steam", "domain", false, true},        // another match type
      {"steam", "process", true, true},        // another kind
      {"Reddit.COM", "domain", false, false},  // a disabled rule counts too
      {"news.com", "domain", false, true},     // a score above -1.0 is no block rule
      {"news.com", "domain", false, false},
  };
  for (const Case& c : cases) {
    const int64_t before = scalar("SELECT COUNT(*) FROM rules");
    EXPECT_EQ(reply("add_focus_rule", add_args(c.pattern, c.match_type, c.allow)), "null");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules"), before + (c.added ? 1 : 0))
        << c.pattern << " " << c.match_type << " " << c.allow;
  }
  EXPECT_EQ(scalar("SELECT enabled FROM rules WHERE rule_id = 'off'"), 0);
  // A classification rule goes too when its id is given.
  EXPECT_EQ(reply("remove_focus_rule", R"({"ruleId":"mild"})"), "null");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules WHERE rule_id = 'mild'"), 0);
}

TEST_F(FocusRulesTest, FailuresAndArguments) {
  exec(
      "CREATE TRIGGER no_rules BEFORE INSERT ON rules BEGIN SELECT RAISE(ABORT, 'read-only'); "
      "END");
  EXPECT_EQ(reply("add_focus_rule", add_args("x", "domain", false)),
            "err: 添加专注规则失败: read-only");
  EXPECT_THAT(reply("add_focus_rule", R"({"pattern":"x","matchType":"domain"})"),
              StartsWith("err: invalid args `isWhitelist` for command `add_focus_rule`"));
  EXPECT_THAT(reply("add_focus_rule", R"({"pattern":"x","matchType":"domain","isWhitelist":1})"),
              StartsWith("err: invalid args `isWhitelist` for command `add_focus_rule`"));
  EXPECT_THAT(reply("remove_focus_rule", R"({"ruleId":null})"),
              StartsWith("err: invalid args `ruleId` for command `remove_focus_rule`"));
  exec("ALTER TABLE rules RENAME TO gone");
  EXPECT_EQ(reply("get_focus_rules"), "err: 获取专注规则失败: no such table: rules");
  EXPECT_EQ(reply("remove_focus_rule", R"({"ruleId":"r"})"),
            "err: 删除专注规则失败: no such table: rules");
}

}  // namespace
}  // namespace dw
