#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

#include "core/json_decode.h"
#include "records_fixture.h"
#include "storage/classification_records.h"

namespace dw {
namespace {

using testing::parse;
using testing::RecordsTest;

constexpr const char* kCategoryList =
    "SELECT category_id, name, color, score_default, icon, description, is_custom, sort_order "
    "FROM categories ORDER BY sort_order, name";
constexpr const char* kRuleList =
    "SELECT rule_id, match_type, pattern, category_id, productivity_score, enabled FROM rules "
    "ORDER BY rule_id";

template <class T>
Result<T> decoded(std::string_view text) {
  T out{};
  DW_CHECK(decode(parse(text), out));
  return out;
}

using ClassificationTest = RecordsTest;

TEST(ClassificationJson, CategoryFullAndSparse) {
  Category full;
  full.category_id = "cat_x";
  full.name = "写作";
  full.color = "#123456";
  full.score_default = 1.0;
  full.icon = "✍";
  full.description = "line\tbreak";
  full.is_custom = true;
  full.sort_order = -3;
  EXPECT_EQ(write_category_json(full).dump(),
            R"({"categoryId":"cat_x","name":"写作","color":"#123456","scoreDefault":1.0,)"
            R"("icon":"✍","description":"line\tbreak","isCustom":true,"sortOrder":-3})");
  Category sparse;
  sparse.category_id = "c";
  sparse.name = "n";
  sparse.color = "#000";
  sparse.score_default = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(to_json(sparse).dump(),
            R"({"categoryId":"c","name":"n","color":"#000","scoreDefault":null,"icon":null,)"
            R"("description":null,"isCustom":false,"sortOrder":0})");
}

TEST(ClassificationJson, CategoryArgumentForms) {
  auto object = decoded<Category>(
      R"({"categoryId":"c","name":"n","color":"#fff","scoreDefault":1,"icon":null,"x":[1]})");
  ASSERT_TRUE(object.ok()) << object.error();
  EXPECT_EQ(object->score_default, 1.0);
  EXPECT_FALSE(object->icon.has_value());
  EXPECT_FALSE(object->description.has_value());
  EXPECT_FALSE(object->is_custom);
  EXPECT_EQ(object->sort_order, 0);

  auto array = decoded<Category>(R"(["c","n","#fff",0.5,"i",null,true,7])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(to_json(*array).dump(),
            R"({"categoryId":"c","name":"n","color":"#fff","scoreDefault":0.5,"icon":"i",)"
            R"("description":null,"isCustom":true,"sortOrder":7})");
  auto short_array = decoded<Category>(R"(["c","n","#fff",0.5,null,null])");
  ASSERT_TRUE(short_array.ok()) << short_array.error();
  EXPECT_FALSE(short_array->is_custom);

  struct Refused {
    const char* text;
    const char* error;
  };
  const Refused refused[] = {
      {R"({"categoryId":"c","name":"n","scoreDefault":0})", "missing field `color`"},
      {R"({"categoryId":"c","name":"n","name":"m","color":"#fff","scoreDefault":0})",
       "duplicate field `name`"},
      {R"({"categoryId":"c","name":"n","color":"#fff","scoreDefault":"high"})",
       "invalid type: string \"high\", expected f64"},
      {R"({"categoryId":"c","name":"n","color":"#fff","scoreDefault":0,"sortOrder":3000000000})",
       "invalid value: integer `3000000000`, expected i32"},
      {R"(["c","n","#fff"])", "invalid length 3, expected struct Category with 8 elements"},
      {R"(["c","n","#fff",0,null,null,false,0,1])",
       "invalid length 9, expected fewer elements in array"},
      {R"("cat_dev")", "invalid type: string \"cat_dev\", expected struct Category"},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(decoded<Category>(r.text).error(), r.error) << r.text;
  }
}

TEST(ClassificationJson, RuleArgumentForms) {
  auto object = decoded<Rule>(
      R"({"ruleId":"r","matchType":{"domain":null},"pattern":"x.com","categoryId":"",)"
      R"("productivityScore":-1,"enabled":false,"isFocusWhitelist":true})");
  ASSERT_TRUE(object.ok()) << object.error();
  EXPECT_EQ(to_json(*object).dump(),
            R"({"ruleId":"r","matchType":"domain","pattern":"x.com","categoryId":"",)"
            R"("productivityScore":-1.0,"enabled":false})");
  auto array = decoded<Rule>(R"(["r","title","PR","cat_dev",0.5,true])");
  ASSERT_TRUE(array.ok()) << array.error();
  EXPECT_EQ(array->match_type, MatchType::Title);

  struct Refused {
    const char* text;
    const char* error;
  };
  const Refused refused[] = {
      {R"({"ruleId":"r","matchType":"process","pattern":"p","productivityScore":0,)"
       R"("enabled":true})",
       "missing field `categoryId`"},
      {R"({"ruleId":"r","matchType":"process","pattern":"p","categoryId":null,)"
       R"("productivityScore":0,"enabled":true})",
       "invalid type: null, expected a string"},
      {R"({"ruleId":"r","matchType":"Domain","pattern":"p","categoryId":"",)"
       R"("productivityScore":0,"enabled":true})",
       "unknown variant `Domain`, expected one of `process`, `domain`, `title`"},
      {R"({"ruleId":"r","matchType":"process","pattern":"p","categoryId":"",)"
       R"("productivityScore":0,"enabled":1})",
       "invalid type: integer `1`, expected a boolean"},
      {R"(["r","process","p","",0])", "invalid length 5, expected struct Rule with 6 elements"},
      {R"(null)", "invalid type: null, expected struct Rule"},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(decoded<Rule>(r.text).error(), r.error) << r.text;
  }
}

TEST(ClassificationJson, MatchTypeReaderAndWriter) {
  EXPECT_EQ(write_match_type(MatchType::Domain).dump(), R"("domain")");
  EXPECT_EQ(match_type_text(MatchType::Title), "title");
  EXPECT_EQ(read_match_type(parse(R"("process")")).value_or(MatchType::Title), MatchType::Process);
  EXPECT_EQ(read_match_type(parse(R"({"title":null})")).value_or(MatchType::Process),
            MatchType::Title);
  EXPECT_FALSE(read_match_type(parse(R"({"title":1})")).ok());
  EXPECT_FALSE(read_match_type(parse(R"({"title":null,"domain":null})")).ok());
  EXPECT_FALSE(read_match_type(parse("2")).ok());
}

TEST(ClassificationJson, FieldMatchersArePositionsByteForByte) {
  EXPECT_EQ(identify_category_field("categoryId"), 1);
  EXPECT_EQ(identify_category_field("sortOrder"), 8);
  EXPECT_EQ(identify_category_field("CategoryId"), 0);
  EXPECT_EQ(identify_category_field("category_id"), 0);
  EXPECT_EQ(identify_rule_field("ruleId"), 1);
  EXPECT_EQ(identify_rule_field("enabled"), 6);
  EXPECT_EQ(identify_rule_field("isFocusWhitelist"), 0);
  EXPECT_EQ(identify_rule_field(""), 0);
}

TEST_F(ClassificationTest, SeededCategoriesRoundTrip) {
  auto categories = read_skip(kCategoryList, map_category_row);
  ASSERT_TRUE(categories.ok()) << categories.error();
  ASSERT_EQ(categories->size(), 7u);
  auto dev = std::find_if(categories->begin(), categories->end(),
                          [](const Category& c) { return c.category_id == "cat_dev"; });
  ASSERT_NE(dev, categories->end());
  EXPECT_EQ(to_json(*dev).dump(),
            R"({"categoryId":"cat_dev","name":"开发","color":"#22C55E","scoreDefault":0.95,)"
            R"("icon":null,"description":null,"isCustom":false,"sortOrder":0})");
  for (const Category& c : *categories) {
    auto back = decoded<Category>(to_json(c).dump());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(to_json(*back).dump(), to_json(c).dump());
  }
}

TEST_F(ClassificationTest, CategoryRowFallbacksAndFailures) {
  exec(
      "INSERT INTO categories VALUES ('cat_int', 'Int', '#1', 1, 'i', 'd', 2, 5);"
      "INSERT INTO categories VALUES ('cat_custom', 'Mine', '#2', -0.25, NULL, NULL, 1, 6);"
      "INSERT INTO categories VALUES ('cat_wide', 'Wide', '#3', 0, NULL, NULL, 4294967297, 7);");
  auto ints = read_one(
      "SELECT category_id, name, color, score_default, icon, description, is_custom, "
      "sort_order FROM categories WHERE category_id = 'cat_int'",
      map_category_row);
  ASSERT_TRUE(ints.ok()) << ints.error();
  EXPECT_EQ(ints->score_default, 1.0);  // stored as an integer
  EXPECT_FALSE(ints->is_custom);        // only 1 is true
  auto custom = read_one(
      "SELECT category_id, name, color, score_default, icon, description, is_custom, "
      "sort_order FROM categories WHERE category_id = 'cat_custom'",
      map_category_row);
  ASSERT_TRUE(custom.ok()) << custom.error();
  EXPECT_TRUE(custom->is_custom);
  auto wide = read_one(
      "SELECT category_id, name, color, score_default, icon, description, is_custom, "
      "sort_order FROM categories WHERE category_id = 'cat_wide'",
      map_category_row);
  ASSERT_TRUE(wide.ok()) << wide.error();  // a flag wider than 32 bits is still a flag
  EXPECT_FALSE(wide->is_custom);

  EXPECT_EQ(
      read_one("SELECT 'c', 'n', NULL AS color, 0.0, NULL, NULL, 0, 0", map_category_row).error(),
      "Invalid column type Null at index: 2, name: color");
  EXPECT_EQ(
      read_one("SELECT 'c', 'n', '#1', 0.0, NULL, NULL, 0, 1.5 AS sort_order", map_category_row)
          .error(),
      "Invalid column type Real at index: 7, name: sort_order");
}

TEST_F(ClassificationTest, RuleRowMatchTypeFallsBackToProcess) {
  struct Case {
    const char* stored;
    MatchType expected;
  };
  const Case cases[] = {
      {"process", MatchType::Process}, {"domain", MatchType::Domain},
      {"title", MatchType::Title},     {"Domain", MatchType::Process},
      {"TITLE", MatchType::Process},   {"url", MatchType::Process},
      {"", MatchType::Process},        {"dom\\u0061in", MatchType::Domain},
      {"ti\"tle", MatchType::Process}, {"domain\\", MatchType::Process},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_match_type_text(c.stored).value_or(MatchType::Process), c.expected) << c.stored;
  }

  exec(
      "DELETE FROM rules;"
      "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score, "
      "enabled) VALUES ('r1', 'Domain', 'github.com', NULL, 1, 2),"
      "('r2', 'title', 'Pull request', 'cat_dev', 0.75, 1),"
      "('r3', 'process', 'wide', NULL, 0, 4294967297);");
  auto rules = read_skip(kRuleList, map_rule_row);
  ASSERT_TRUE(rules.ok()) << rules.error();
  ASSERT_EQ(rules->size(), 3u);
  EXPECT_FALSE((*rules)[2].enabled);
  EXPECT_EQ(to_json((*rules)[0]).dump(),
            R"({"ruleId":"r1","matchType":"process","pattern":"github.com","categoryId":"",)"
            R"("productivityScore":1.0,"enabled":false})");
  EXPECT_EQ(to_json((*rules)[1]).dump(),
            R"({"ruleId":"r2","matchType":"title","pattern":"Pull request",)"
            R"("categoryId":"cat_dev","productivityScore":0.75,"enabled":true})");
  for (const Rule& r : *rules) {
    auto back = decoded<Rule>(to_json(r).dump());
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(to_json(*back).dump(), to_json(r).dump());
  }

  EXPECT_EQ(read_one("SELECT 'r', NULL AS match_type, 'p', NULL, 0.0, 1", map_rule_row).error(),
            "Invalid column type Null at index: 1, name: match_type");
}

TEST_F(ClassificationTest, OverridesAndDetectedApps) {
  exec(
      "INSERT INTO user_app_categories VALUES ('code', 'cat_dev', NULL, 'x', 'x'),"
      "('chat', 'cat_comm', '聊天', 'x', 'x');");
  auto overrides =
      read_skip("SELECT app_id, category_id, custom_name FROM user_app_categories ORDER BY app_id",
                map_user_app_category_row);
  ASSERT_TRUE(overrides.ok()) << overrides.error();
  ASSERT_EQ(overrides->size(), 2u);
  EXPECT_EQ(to_json((*overrides)[0]).dump(),
            R"({"appId":"chat","categoryId":"cat_comm","customName":"聊天"})");
  EXPECT_EQ(to_json((*overrides)[1]).dump(),
            R"({"appId":"code","categoryId":"cat_dev","customName":null})");

  struct Case {
    const char* row;
    const char* json;
  };
  const Case cases[] = {
      {"SELECT 'code', 'Code', 'VS Code', '/i.png', 'cat_dev', 3600, "
       "'2025-03-01T16:00:00.25+08:00'",
       R"({"appId":"code","processName":"Code","displayName":"VS Code","iconPath":"/i.png",)"
       R"("categoryId":"cat_dev","totalTimeSec":3600,"lastUsed":"2025-03-01T08:00:00.250Z"})"},
      {"SELECT 'new', 'new', 'New', NULL, 'cat_other', 0, NULL",
       R"({"appId":"new","processName":"new","displayName":"New","iconPath":null,)"
       R"("categoryId":"cat_other","totalTimeSec":0,"lastUsed":null})"},
      {"SELECT 'odd', 'odd', 'Odd', NULL, 'cat_other', -5, '2025-03-01 08:00:00'",
       R"({"appId":"odd","processName":"odd","displayName":"Odd","iconPath":null,)"
       R"("categoryId":"cat_other","totalTimeSec":0,"lastUsed":null})"},
  };
  for (const Case& c : cases) {
    auto app = read_one(c.row, map_detected_app_row);
    ASSERT_TRUE(app.ok()) << c.row << ": " << app.error();
    EXPECT_EQ(to_json(*app).dump(), c.json);
  }
  EXPECT_EQ(read_one("SELECT 'a', 'a', 'A', NULL, 'c', NULL AS total, NULL", map_detected_app_row)
                .error(),
            "Invalid column type Null at index: 5, name: total");
}

}  // namespace
}  // namespace dw
