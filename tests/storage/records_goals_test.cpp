#include <gtest/gtest.h>

#include <string>

#include "records_fixture.h"
#include "storage/goal_records.h"

namespace dw {
namespace {

using testing::RecordsTest;

const DateTime kCreated = DateTime::from_unix(1740816930, 123000000);  // 2025-03-01T08:15:30.123Z
const DateTime kUpdated = DateTime::from_unix(1740873600);             // 2025-03-02T00:00:00Z

Goal full_goal() {
  return Goal{"g1",       GoalType::CategoryLimit,
              "少玩游戏", 3600,
              "seconds",  "cat_game",
              true,       false,
              kCreated,   kUpdated};
}

GoalProgress full_progress() {
  return GoalProgress{"p1", "g1", "2025-03-01", 120, 3600, true, kUpdated};
}

template <class T>
Result<T> decode_as(const Json& v) {
  T out;
  DW_CHECK(decode(v, out));
  return out;
}

class GoalRecordsTest : public RecordsTest {
 protected:
  static constexpr const char* kGoalColumns =
      "goal_id, goal_type, name, target_value, target_unit, category_id, is_limit, enabled, "
      "created_at, updated_at";
  static constexpr const char* kProgressColumns =
      "id, goal_id, date, current_value, target_value, completed, completed_at";

  Result<Goal> goal_from(const std::string& select) {
    return read_one(select, [&](const Row& r) { return map_goal_row(r, clock_.now()); });
  }
  Result<GoalProgress> progress_from(const std::string& select) {
    return read_one(select, map_goal_progress_row);
  }
};

TEST_F(GoalRecordsTest, WritesFullAndSparseRecords) {
  EXPECT_EQ(to_json(full_goal()).dump(),
            R"({"goalId":"g1","goalType":"category_limit","name":"少玩游戏","targetValue":3600,)"
            R"("targetUnit":"seconds","categoryId":"cat_game","isLimit":true,"enabled":false,)"
            R"("createdAt":"2025-03-01T08:15:30.123Z","updatedAt":"2025-03-02T00:00:00Z"})");
  Goal sparse = full_goal();
  sparse.category_id.reset();
  sparse.goal_type = GoalType::DailyFocus;
  EXPECT_EQ(to_json(sparse).dump(),
            R"({"goalId":"g1","goalType":"daily_focus","name":"少玩游戏","targetValue":3600,)"
            R"("targetUnit":"seconds","categoryId":null,"isLimit":true,"enabled":false,)"
            R"("createdAt":"2025-03-01T08:15:30.123Z","updatedAt":"2025-03-02T00:00:00Z"})");

  EXPECT_EQ(write_goal_progress_json(full_progress()).dump(),
            R"({"id":"p1","goalId":"g1","date":"2025-03-01","currentValue":120,)"
            R"("targetValue":3600,"completed":true,"completedAt":"2025-03-02T00:00:00Z"})");
  const GoalProgress bare{std::nullopt, "g1", "2025-03-01", -5, 0, false, std::nullopt};
  const std::string bare_text =
      R"({"goalId":"g1","date":"2025-03-01","currentValue":-5,"targetValue":0,)"
      R"("completed":false,"completedAt":null})";
  EXPECT_EQ(write_goal_progress_json(bare).dump(), bare_text);

  const std::string goal_text = to_json(sparse).dump();
  EXPECT_EQ(write_goals_with_progress_json({{sparse, bare}, {sparse, std::nullopt}}).dump(),
            "[" + goal_text.substr(0, goal_text.size() - 1) + ",\"progress\":" + bare_text + "}," +
                goal_text.substr(0, goal_text.size() - 1) + ",\"progress\":null}]");
  EXPECT_EQ(write_goals_with_progress_json({}).dump(), "[]");
}

TEST_F(GoalRecordsTest, FieldMatchersFollowTheWriters) {
  int position = 0;
  const Json goal_json = to_json(full_goal());
  for (const auto& [key, value] : goal_json.as_object()) {
    EXPECT_EQ(identify_goal_field(key), ++position) << key;
  }
  EXPECT_EQ(position, 10);
  position = 0;
  const Json progress_json = to_json(full_progress());
  for (const auto& [key, value] : progress_json.as_object()) {
    EXPECT_EQ(identify_goal_progress_field(key), ++position) << key;
  }
  EXPECT_EQ(position, 7);
  EXPECT_EQ(identify_goal_field("GoalId"), 0);
  EXPECT_EQ(identify_goal_field("progress"), 0);
  EXPECT_EQ(identify_goal_progress_field("goalId "), 0);
}

TEST_F(GoalRecordsTest, RowToRecordToJsonAndBack) {
  exec(
      "INSERT INTO goals VALUES ('g1', 'category_limit', '少玩游戏', 3600, 'seconds', "
      "'cat_game', 1, 0, '2025-03-01T08:15:30.123+00:00', '2025-03-02 00:00:00+00:00');"
      "INSERT INTO goal_progress VALUES ('p1', 'g1', '2025-03-01', 120, 3600, 1, "
      "'2025-03-02T01:00:00+01:00');");
  auto goal = goal_from(std::string("SELECT ") + kGoalColumns + " FROM goals");
  ASSERT_TRUE(goal.ok()) << goal.error();
  EXPECT_EQ(*goal, full_goal());
  auto goal_back = decode_as<Goal>(parse(to_json(*goal).dump()));
  ASSERT_TRUE(goal_back.ok()) << goal_back.error();
  EXPECT_EQ(*goal_back, *goal);

  auto progress = progress_from(std::string("SELECT ") + kProgressColumns + " FROM goal_progress");
  ASSERT_TRUE(progress.ok()) << progress.error();
  EXPECT_EQ(*progress, full_progress());
  auto progress_back = decode_as<GoalProgress>(parse(to_json(*progress).dump()));
  ASSERT_TRUE(progress_back.ok()) << progress_back.error();
  EXPECT_EQ(*progress_back, *progress);
}

TEST_F(GoalRecordsTest, GoalRowFallbacks) {
  struct Case {
    const char* stored;
    GoalType read;
  };
  const Case types[] = {{"Daily_active", GoalType::DailyFocus},
                        {"efficiency ", GoalType::DailyFocus},
                        {"weekly", GoalType::DailyFocus},
                        {"efficienc\\u0079", GoalType::DailyFocus},  // no unescaping here
                        {"efficiency", GoalType::Efficiency},
                        {"category_target", GoalType::CategoryTarget}};
  for (const Case& c : types) {
    auto goal = goal_from(std::string("SELECT 'g', '") + c.stored +
                          "', 'n', 1, 'u', NULL, 2, 1, 'soon', '2025-03-01 08:15:30'");
    ASSERT_TRUE(goal.ok()) << goal.error();
    EXPECT_EQ(goal->goal_type, c.read) << c.stored;
    EXPECT_FALSE(goal->category_id);
    EXPECT_FALSE(goal->is_limit);  // 2 is not 1
    EXPECT_TRUE(goal->enabled);
    EXPECT_EQ(goal->created_at, clock_.now());
    EXPECT_EQ(goal->updated_at, clock_.now());  // no offset: does not parse
  }

  auto null_name =
      goal_from("SELECT 'g' AS goal_id, 'efficiency', NULL AS name, 1, 'u', NULL, 0, 1, 'x', 'x'");
  ASSERT_FALSE(null_name.ok());
  EXPECT_EQ(null_name.error(), "Invalid column type Null at index: 2, name: name");
  auto real_target =
      goal_from("SELECT 'g', 'efficiency', 'n', 1.5 AS target_value, 'u', NULL, 0, 1, 'x', 'x'");
  ASSERT_FALSE(real_target.ok());
  EXPECT_EQ(real_target.error(), "Invalid column type Real at index: 3, name: target_value");
}

TEST_F(GoalRecordsTest, ProgressRowFallbacks) {
  auto progress = progress_from("SELECT NULL, 'g', '2025-03-01', 0, 10, 2, '2025-03-01 08:15:30'");
  ASSERT_TRUE(progress.ok()) << progress.error();
  EXPECT_FALSE(progress->id);
  EXPECT_FALSE(progress->completed);
  EXPECT_FALSE(progress->completed_at);
  EXPECT_EQ(to_json(*progress).dump(),
            R"({"goalId":"g","date":"2025-03-01","currentValue":0,"targetValue":10,)"
            R"("completed":false,"completedAt":null})");

  auto null_goal = progress_from("SELECT 'p', NULL AS goal_id, 'd', 0, 10, 1, NULL");
  ASSERT_FALSE(null_goal.ok());
  EXPECT_EQ(null_goal.error(), "Invalid column type Null at index: 1, name: goal_id");
}

TEST_F(GoalRecordsTest, ReadsArgumentsInBothForms) {
  const std::string goal_array =
      R"(["g1","category_limit","少玩游戏",3600,"seconds","cat_game",true,false,)"
      R"("2025-03-01T09:15:30.123+01:00","2025-03-02T00:00:00Z"])";
  auto from_array = decode_as<Goal>(parse(goal_array));
  ASSERT_TRUE(from_array.ok()) << from_array.error();
  EXPECT_EQ(*from_array, full_goal());

  auto one_key = decode_as<Goal>(
      parse(R"({"goalId":"g","goalType":{"efficiency":null},"name":"n","targetValue":1,)"
            R"("targetUnit":"u","categoryId":null,"isLimit":false,"enabled":true,"unknown":[],)"
            R"("createdAt":"2025-03-01T08:15:30Z","updatedAt":"2025-03-01t08:15:30z"})"));
  ASSERT_TRUE(one_key.ok()) << one_key.error();
  EXPECT_EQ(one_key->goal_type, GoalType::Efficiency);
  EXPECT_FALSE(one_key->category_id);

  auto progress = decode_as<GoalProgress>(
      parse(R"({"goalId":"g","date":"d","currentValue":1,"targetValue":2,"completed":true})"));
  ASSERT_TRUE(progress.ok()) << progress.error();
  EXPECT_FALSE(progress->id);
  EXPECT_FALSE(progress->completed_at);

  const std::string goal_head =
      R"("name":"n","targetValue":1,"targetUnit":"u","isLimit":false,"enabled":true,)"
      R"("createdAt":"2025-03-01T08:15:30Z","updatedAt":"2025-03-01T08:15:30Z")";
  struct Case {
    std::string json;
    std::string error;
  };
  const Case goal_cases[] = {
      {R"({"goalId":"a","goalId":"b","goalType":"efficiency",)" + goal_head + "}",
       "duplicate field `goalId`"},
      {R"({"goalId":"a",)" + goal_head + "}", "missing field `goalType`"},
      {R"({"goalId":"a","goalType":"weekly",)" + goal_head + "}",
       "unknown variant `weekly`, expected one of `daily_focus`, `daily_active`, "
       "`category_limit`, `category_target`, `efficiency`"},
      {R"({"goalId":"a","goalType":"efficiency","targetValue":1.0,)" + goal_head + "}",
       "invalid type: floating point `1.0`, expected i64"},
      {R"(["g","efficiency","n",1,"u",null,false,true,"2025-03-01T08:15:30Z"])",
       "invalid length 9, expected struct Goal with 10 elements"},
      {R"(["g","efficiency","n",1,"u",null,false,true,"2025-03-01T08:15:30Z",)"
       R"("2025-03-01T08:15:30Z",null])",
       "invalid length 11, expected fewer elements in array"},
      {"5", "invalid type: integer `5`, expected struct Goal"},
  };
  for (const Case& c : goal_cases) {
    auto r = decode_as<Goal>(parse(c.json));
    ASSERT_FALSE(r.ok()) << c.json;
    EXPECT_EQ(r.error(), c.error) << c.json;
  }
  // Refused without pinning the reader's wording: a one-key object with a value, two keys, a
  // time without offset, an integer too wide.
  const std::string refused[] = {
      R"({"goalId":"a","goalType":{"efficiency":1},)" + goal_head + "}",
      R"({"goalId":"a","goalType":{"efficiency":null,"streak":null},)" + goal_head + "}",
      R"(["g","efficiency","n",1,"u",null,false,true,"2025-03-01T08:15:30","2025-03-01T08:15:30Z"])",
      R"(["g","efficiency","n",9223372036854775808,"u",null,false,true,"2025-03-01T08:15:30Z",)"
      R"("2025-03-01T08:15:30Z"])",
  };
  for (const std::string& json : refused) EXPECT_FALSE(decode_as<Goal>(parse(json)).ok()) << json;

  auto short_progress = decode_as<GoalProgress>(parse(R"([null,"g","d",1,2,true])"));
  ASSERT_FALSE(short_progress.ok());
  EXPECT_EQ(short_progress.error(),
            "invalid length 6, expected struct GoalProgress with 7 elements");
  auto flag_as_int = decode_as<GoalProgress>(
      parse(R"({"goalId":"g","date":"d","currentValue":1,"targetValue":2,"completed":1})"));
  ASSERT_FALSE(flag_as_int.ok());
  EXPECT_EQ(flag_as_int.error(), "invalid type: integer `1`, expected a boolean");
}

}  // namespace
}  // namespace dw
