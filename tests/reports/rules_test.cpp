#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/report_commands.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

std::string rule_args(const std::string& id, const std::string& type, const std::string& pattern,
                      const std::string& category, double score, bool enabled) {
  return R"({"rule":{"ruleId":")" + id + R"(","matchType":")" + type + R"(","pattern":")" +
         pattern + R"(","categoryId":")" + category + R"(","productivityScore":)" +
         std::to_string(score) + R"(,"enabled":)" + (enabled ? "true" : "false") + "}}";
}

TEST_F(ReportsTest, RuleWrites) {
  auto added = call(add_rule_command, "add_rule", rule_args("r1", "domain", "a.b", "", -1, true));
  ASSERT_TRUE(added.ok()) << added.error();
  EXPECT_TRUE(added->is_null());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules WHERE rule_id = 'r1' AND category_id IS NULL AND "
                   "match_type = 'domain' AND is_focus_whitelist = 0"),
            1);

  auto again = call(add_rule_command, "add_rule", rule_args("r1", "title", "x", "", 0, true));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "添加规则失败: UNIQUE constraint failed: rules.rule_id");
  auto dangling = call(add_rule_command, "add_rule", rule_args("r2", "process", "x", "nope", 0, 1));
  ASSERT_FALSE(dangling.ok());
  EXPECT_EQ(dangling.error(), "添加规则失败: FOREIGN KEY constraint failed");
  auto missing = call(add_rule_command, "add_rule",
                      R"({"rule":{"ruleId":"r3","matchType":"process","pattern":"x",)"
                      R"("productivityScore":0,"enabled":true}})");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(),
            "invalid args `rule` for command `add_rule`: missing field `categoryId`");

  // A focus allow rule keeps its flag through an update.
  exec("UPDATE rules SET is_focus_whitelist = 1 WHERE rule_id = 'r1'");
  auto updated =
      call(update_rule_command, "update_rule", rule_args("r1", "process", "Z", "cat_dev", 0.5, 0));
  ASSERT_TRUE(updated.ok()) << updated.error();
  EXPECT_EQ(text("SELECT match_type || pattern || category_id || productivity_score || enabled || "
                 "is_focus_whitelist FROM rules WHERE rule_id = 'r1'"),
            "processZcat_dev0.501");
  auto dangling_update =
      call(update_rule_command, "update_rule", rule_args("r1", "process", "Z", "nope", 0.5, 0));
  EXPECT_EQ(dangling_update.error(), "更新规则失败: FOREIGN KEY constraint failed");

  ASSERT_TRUE(call(delete_rule_command, "delete_rule", R"({"ruleId":"rule_vscode"})").ok());
  ASSERT_TRUE(call(delete_rule_command, "delete_rule", R"({"ruleId":"never"})").ok());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM rules WHERE rule_id = 'rule_vscode'"), 0);
}

TEST_F(ReportsTest, DistractionCheck) {
  struct Probe {
    const char* args;
    bool distraction;
  };
  struct Case {
    const char* name;
    std::vector<std::string> rules;  // (id, type, pattern, score, enabled)
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"PresetsOnly",
       {},
       {{R"({"appId":"com.spotify.client","domain":"youtube.com"})", false},
        {R"({"appId":""})", false}}},
      {"ProcessRuleOnTheIdInAnyCase",
       {"('b', 'process', 'SPOTIFY', -1.0, 1)"},
       {{R"({"appId":"com.spotify.client"})", true}, {R"({"appId":"com.apple.music"})", false}}},
      {"NotLowEnoughOrDisabled",
       {"('b', 'process', 'spotify', -0.99, 1)", "('c', 'process', 'spotify', -5, 0)"},
       {{R"({"appId":"com.spotify.client"})", false}}},
      {"DomainRuleNeedsADomain",
       {"('b', 'domain', 'YouTube.com', -1.0, 1)"},
       {{R"({"appId":"youtube.com"})", false},
        {R"({"appId":"youtube.com","domain":null})", false},
        {R"({"appId":"x","domain":"m.youtube.com"})", true}}},
      {"TitleRuleNeverMatches",
       {"('b', 'title', '', -1.0, 1)"},
       {{R"({"appId":"x","domain":"y"})", false}}},
      {"EmptyPatternMatchesEverything",
       {"('b', 'domain', '', -1.0, 1)", "('c', 'process', '', -2.0, 1)"},
       {{R"({"appId":""})", true}}},
      {"UnknownTypeActsAsProcess",
       {"('b', 'window', 'game', -1.0, 1)"},
       {{R"({"appId":"com.game.app"})", true}}},
      {"BeyondAscii",
       {"('b', 'process', 'ÉCOLE', -1.0, 1)", "('c', 'domain', 'ΣΟΦΊΑ', -1.0, 1)"},
       {{R"({"appId":"com.école.app"})", true},
        {R"({"appId":"x","domain":"σοφία.gr"})", true},
        {R"({"appId":"com.ecole.app"})", false}}},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM rules WHERE rule_id NOT LIKE 'rule\\_%' ESCAPE '\\'");
    for (const std::string& values : c.rules) {
      exec(
          "INSERT INTO rules (rule_id, match_type, pattern, productivity_score, enabled) "
          "VALUES " +
          values);
    }
    for (const Probe& p : c.probes) {
      auto reply = call(check_distraction_command, "check_distraction", p.args);
      ASSERT_TRUE(reply.ok()) << reply.error();
      EXPECT_EQ(reply->dump(), p.distraction ? "true" : "false") << c.name << " " << p.args;
    }
  }
}

TEST_F(ReportsTest, AppCategoryOverrides) {
  const auto set = [this](const char* args) {
    return call(
        [this](Database& d, const CommandArgs& a) { return set_app_category_command(d, clock, a); },
        "set_app_category", args);
  };
  auto empty = get_user_app_categories_command(*db);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->dump(), "[]");

  // An application that was never seen may be pinned too.
  ASSERT_TRUE(set(R"({"appId":"app.x","categoryId":"cat_dev","customName":"X"})").ok());
  clock.set(at("2025-03-02T10:00:00.5Z"));
  ASSERT_TRUE(set(R"({"appId":"app.x","categoryId":"cat_docs"})").ok());
  EXPECT_EQ(text("SELECT created_at || ' ' || updated_at FROM user_app_categories"),
            "2025-03-01T08:15:30+00:00 2025-03-02T10:00:00.500+00:00");
  auto listed = get_user_app_categories_command(*db);
  EXPECT_EQ(listed->dump(), R"([{"appId":"app.x","categoryId":"cat_docs","customName":null}])");

  auto dangling = set(R"({"appId":"app.x","categoryId":"nope","customName":"Y"})");
  ASSERT_FALSE(dangling.ok());
  EXPECT_EQ(dangling.error(), "设置应用分类失败: FOREIGN KEY constraint failed");
  EXPECT_EQ(text("SELECT category_id FROM user_app_categories"), "cat_docs");
}

}  // namespace
}  // namespace dw::testing
