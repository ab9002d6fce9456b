#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "reports/app_categories.h"
#include "reports/daily_summary.h"
#include "reports_fixture.h"

namespace dw::testing {
namespace {

struct ChoiceCase {
  const char* name;
  const char* process;
  const char* display;
  std::vector<std::string> setup;  // SQL run before the event is added
  const char* report_category;     // what the daily summary counts the hour under
  const char* listed_category;     // what the detected-applications list shows
};

void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

const ChoiceCase kChoiceCases[] = {
    // "Code" and "Xcode" both occur in Xcode; "Vim" and "nvim" both in nvim.
    {"TwoPresetRulesCountOnce", "Xcode", "Xcode", {}, "cat_dev", "cat_dev"},
    {"NvimCountsOnce", "nvim", "nvim", {}, "cat_dev", "cat_dev"},
    {"LongestPatternWins",
     "Slack Huddle",
     "Slack Huddle",
     {"INSERT INTO rules VALUES ('r_huddle', 'process', 'slack huddle', 'cat_media', 0.1, 1, 0)"},
     "cat_media",
     "cat_media"},
    {"EqualLengthLowestRuleId",
     "Gadget",
     "Gadget",
     {"INSERT INTO rules VALUES ('r_b', 'process', 'gadget', 'cat_media', 0.1, 1, 0)",
      "INSERT INTO rules VALUES ('r_a', 'process', 'GADGET', 'cat_docs', 0.1, 1, 0)"},
     "cat_docs",
     "cat_docs"},
    {"DisabledRuleIgnored",
     "Gadget",
     "Gadget",
     {"INSERT INTO rules VALUES ('r_off', 'process', 'Gadget', 'cat_dev', 0.9, 0, 0)"},
     "cat_other",
     "other"},
    {"FocusRuleWithoutCategoryAddsNothing",
     "nvim",
     "nvim",
     {"INSERT INTO rules VALUES ('focus_block', 'process', 'nvim', NULL, -1.0, 1, 0)"},
     "cat_dev",
     "cat_dev"},
    {"DomainRuleDoesNotClassifyApps", "github.com", "github.com", {}, "cat_other", "other"},
    {"ShownNameMatches", "com.example.designer", "Figma", {}, "cat_design", "cat_design"},
    {"UnderscoreIsAWildcard",
     "Foxbar",
     "Foxbar",
     {"INSERT INTO rules VALUES ('r_wild', 'process', 'Fo_bar', 'cat_docs', 0.5, 1, 0)"},
     "cat_docs",
     "cat_docs"},
    {"OverrideWins",
     "Xcode",
     "Xcode",
     {"INSERT INTO user_app_categories VALUES ('app', 'cat_media', NULL, 'x', 'x')"},
     "cat_media",
     "cat_media"},
    {"NothingMatches", "Gadget", "Gadget", {}, "cat_other", "other"},
};

class CategoryChoice : public ReportsTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(CategoryChoice, OneCategoryPerApplication) {
  const ChoiceCase& c = GetParam();
  ScopedZone zone("UTC");
  add_app("app", c.process, c.display);
  for (const std::string& sql : c.setup) exec(sql);
  add_event("app", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");

  auto summary = compute_daily_summary(*db, parse_day("2024-05-01").value());
  ASSERT_TRUE(summary.ok()) << summary.error();
  ASSERT_EQ(summary->category_breakdown.size(), 1u);
  EXPECT_EQ(summary->category_breakdown[0].category_id, c.report_category);
  EXPECT_EQ(summary->category_breakdown[0].total_seconds, 3600);
  EXPECT_DOUBLE_EQ(summary->category_breakdown[0].percentage, 100.0);
  const bool focus = std::string(c.report_category) == "cat_dev" ||
                     std::string(c.report_category) == "cat_design" ||
                     std::string(c.report_category) == "cat_docs";
  EXPECT_EQ(summary->focus_sec, focus ? 3600 : 0);
  EXPECT_LE(summary->productivity_score, 1.0);

  auto listed = list_detected_apps(*db);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ((*listed)[0].category_id, c.listed_category);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoryChoice, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportsTest, ApplicationsOfOneCategoryAddUp) {
  ScopedZone zone("UTC");
  add_app("xcode", "Xcode");
  add_app("vim", "nvim");
  add_app("tool", "Gadget");
  add_event("xcode", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
  add_event("vim", "2024-05-01T10:00:00+00:00", "2024-05-01T10:30:00+00:00");
  add_event("tool", "2024-05-01T11:00:00+00:00", "2024-05-01T12:30:00+00:00");
  auto summary = compute_daily_summary(*db, parse_day("2024-05-01").value());
  ASSERT_TRUE(summary.ok()) << summary.error();
  ASSERT_EQ(summary->category_breakdown.size(), 2u);
  EXPECT_EQ(summary->category_breakdown[0].category_id, "cat_dev");
  EXPECT_EQ(summary->category_breakdown[0].total_seconds, 5400);
  EXPECT_EQ(summary->category_breakdown[1].category_id, "cat_other");
  EXPECT_EQ(summary->category_breakdown[1].name, "其他");
  EXPECT_EQ(summary->category_breakdown[1].total_seconds, 5400);
  EXPECT_DOUBLE_EQ(summary->productivity_score, 0.5);
}

TEST_F(ReportsTest, DetectedAppsTotalsAndLastUse) {
  add_app("busy", "Gadget");
  add_app("quiet", "Widget");
  add_app("unused", "Nothing");
  add_event("busy", "2024-05-01T09:00:00+00:00", "2024-05-01T10:00:00+00:00");
  add_event("busy", "2024-05-02T09:00:00.5+00:00", "2024-05-02T09:30:00.25+00:00", 1);
  add_event("quiet", "2024-05-01T09:00:00+00:00", "2024-05-01T09:01:00+00:00");
  auto listed = list_detected_apps(*db);
  ASSERT_TRUE(listed.ok()) << listed.error();
  ASSERT_EQ(listed->size(), 3u);
  EXPECT_EQ(to_json((*listed)[0]).dump(),
            R"({"appId":"busy","processName":"Gadget","displayName":"Gadget","iconPath":null,)"
            R"("categoryId":"other","totalTimeSec":5400,"lastUsed":"2024-05-02T09:30:00.250Z"})");
  EXPECT_EQ((*listed)[1].app_id, "quiet");
  EXPECT_EQ((*listed)[1].total_time_sec, 60);
  EXPECT_EQ((*listed)[2].app_id, "unused");
  EXPECT_EQ((*listed)[2].total_time_sec, 0);
  EXPECT_FALSE((*listed)[2].last_used.has_value());
}

}  // namespace
}  // namespace dw::testing
