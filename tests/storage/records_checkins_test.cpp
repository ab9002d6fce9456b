#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "records_fixture.h"
#include "storage/checkin_records.h"

namespace dw {
namespace {

using testing::error_of;
using testing::RecordsTest;

const DateTime kCreated = DateTime::from_unix(1740816930, 123456000);  // ...08:15:30.123456Z

CheckIn full_check_in() {
  return CheckIn{"2025-03-01",         7200, 3600, 0.5, true, false, kCreated,
                 CheckInTier::Perfect, 30,   1.5,  45};
}

CheckIn sparse_check_in() {
  return CheckIn{
      "2025-03-02", 0,           0, 0.0, false, true, kCreated, std::nullopt, std::nullopt,
      std::nullopt, std::nullopt};
}

Streak full_streak() { return Streak{"s1", "2025-02-20", "2025-03-01", 10, true, {7, 14}}; }

template <class T>
Result<T> decode_as(const Json& v) {
  T out;
  DW_CHECK(decode(v, out));
  return out;
}

class CheckInRecordsTest : public RecordsTest {
 protected:
  static constexpr const char* kCheckInColumns =
      "date, active_sec, focus_sec, efficiency, is_valid, is_makeup, created_at, tier, "
      "base_points, bonus_multiplier, total_points";

  Result<CheckIn> check_in_from(const std::string& select) {
    return read_one(select, [&](const Row& r) { return map_check_in_row(r, clock_.now()); });
  }
  // A check-in row whose tier column holds `tier_sql`.
  Result<CheckIn> with_tier(const std::string& tier_sql) {
    return check_in_from("SELECT 'd', 1, 1, 1.0, 1, 0, '2025-03-01T08:15:30Z', " + tier_sql +
                         ", NULL, NULL, NULL");
  }
  Result<Streak> streak_from(const std::string& rewards_sql) {
    return read_one("SELECT 's', '2025-03-01', NULL, 3, 2, " + rewards_sql, map_streak_row);
  }
};

TEST_F(CheckInRecordsTest, WritesFullAndSparseRecords) {
  const std::string full_text =
      R"({"date":"2025-03-01","activeSec":7200,"focusSec":3600,"efficiency":0.5,)"
      R"("isValid":true,"isMakeup":false,"createdAt":"2025-03-01T08:15:30.123456Z",)"
      R"("tier":"perfect","basePoints":30,"bonusMultiplier":1.5,"totalPoints":45})";
  const std::string sparse_text =
      R"({"date":"2025-03-02","activeSec":0,"focusSec":0,"efficiency":0.0,)"
      R"("isValid":false,"isMakeup":true,"createdAt":"2025-03-01T08:15:30.123456Z",)"
      R"("tier":null,"basePoints":null,"bonusMultiplier":null,"totalPoints":null})";
  EXPECT_EQ(write_check_in_json(full_check_in()).dump(), full_text);
  EXPECT_EQ(write_check_in_json(sparse_check_in()).dump(), sparse_text);
  EXPECT_EQ(write_check_ins_json({full_check_in(), sparse_check_in()}).dump(),
            "[" + full_text + "," + sparse_text + "]");

  CheckIn odd = full_check_in();
  odd.efficiency = std::nan("");
  odd.bonus_multiplier = std::numeric_limits<double>::infinity();
  const std::string odd_text = write_check_in_json(odd).dump();
  EXPECT_NE(odd_text.find(R"("efficiency":null,)"), std::string::npos) << odd_text;
  EXPECT_NE(odd_text.find(R"("bonusMultiplier":null,)"), std::string::npos) << odd_text;

  EXPECT_EQ(write_streak_json(full_streak()).dump(),
            R"({"streakId":"s1","startDate":"2025-02-20","endDate":"2025-03-01","length":10,)"
            R"("isCurrent":true,"rewardsClaimed":[7,14]})");
  EXPECT_EQ(write_streak_json(Streak{"s2", "2025-03-01", std::nullopt, 1, false, {}}).dump(),
            R"({"streakId":"s2","startDate":"2025-03-01","endDate":null,"length":1,)"
            R"("isCurrent":false,"rewardsClaimed":[]})");

  CheckInStats stats{3, 10, 42, true, {sparse_check_in()}, 2, StreakMilestone{7, 50, 4}};
  EXPECT_EQ(write_check_in_stats_json(stats).dump(),
            R"({"currentStreak":3,"longestStreak":10,"totalCheckIns":42,"todayCheckedIn":true,)"
            R"("recentCheckIns":[)" +
                sparse_text +
                R"(],"protectionShields":2,"nextMilestone":{"days":7,"reward":50,)"
                R"("daysRemaining":4}})");
  EXPECT_EQ(write_check_in_stats_json(CheckInStats{}).dump(),
            R"({"currentStreak":0,"longestStreak":0,"totalCheckIns":0,"todayCheckedIn":false,)"
            R"("recentCheckIns":[],"protectionShields":0,"nextMilestone":null})");

  EXPECT_EQ(to_json(ShieldUsage{"2025-03-01", "2025-03-02T07:00:00.5+00:00"}).dump(),
            R"({"date":"2025-03-01","usedAt":"2025-03-02T07:00:00.5+00:00"})");
}

TEST_F(CheckInRecordsTest, IntegerListsInTextAndJson) {
  EXPECT_EQ(write_i32_list({}), "[]");
  EXPECT_EQ(write_i32_list({7, -14, 2147483647}), "[7,-14,2147483647]");
  auto spaced = parse_i32_list_text(" [ 7 , 14 ] \n");
  ASSERT_TRUE(spaced.ok()) << spaced.error();
  EXPECT_EQ(*spaced, (std::vector<int32_t>{7, 14}));
  for (const char* bad : {"", "[7,14", "[1.5]", "[2147483648]", "[7]x", "{}", "null", "[\"7\"]"}) {
    EXPECT_FALSE(parse_i32_list_text(bad).ok()) << bad;
  }
  EXPECT_FALSE(json_to_i32_list(Json()).ok());
}

TEST_F(CheckInRecordsTest, FieldMatchersFollowTheWriters) {
  int position = 0;
  const Json check_in_json = to_json(full_check_in());
  for (const auto& [key, value] : check_in_json.as_object()) {
    EXPECT_EQ(identify_check_in_field(key), ++position) << key;
  }
  EXPECT_EQ(position, 11);
  position = 0;
  const Json streak_json = to_json(full_streak());
  for (const auto& [key, value] : streak_json.as_object()) {
    EXPECT_EQ(identify_streak_field(key), ++position) << key;
  }
  EXPECT_EQ(position, 6);
  EXPECT_EQ(identify_check_in_field("Date"), 0);
  EXPECT_EQ(identify_streak_field("rewards_claimed"), 0);
}

TEST_F(CheckInRecordsTest, RowToRecordToJsonAndBack) {
  exec(
      "INSERT INTO check_ins VALUES ('2025-03-01', 7200, 3600, 0.5, 1, 0, "
      "'2025-03-01T08:15:30.123456+00:00', 'perfect', 30, 1.5, 45);"
      "INSERT INTO check_ins VALUES ('2025-03-02', 0, 0, 0, 0, 1, "
      "'2025-03-01T09:15:30.123456+01:00', NULL, NULL, NULL, NULL);"
      "INSERT INTO streaks VALUES ('s1', '2025-02-20', '2025-03-01', 10, 1, '[7, 14]');"
      "INSERT INTO shield_usage VALUES ('2025-03-01', 'whenever');");
  auto conn = db_->lock();
  auto check_ins =
      query_all(conn, std::string("SELECT ") + kCheckInColumns + " FROM check_ins ORDER BY date",
                [&](const Row& r) { return map_check_in_row(r, clock_.now()); });
  ASSERT_TRUE(check_ins.ok()) << check_ins.error();
  ASSERT_EQ(check_ins->size(), 2u);
  EXPECT_EQ((*check_ins)[0], full_check_in());
  EXPECT_EQ((*check_ins)[1], sparse_check_in());
  for (const CheckIn& c : *check_ins) {
    auto back = decode_as<CheckIn>(parse(to_json(c).dump()));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(*back, c);
  }

  auto streak = query_one(conn,
                          "SELECT streak_id, start_date, end_date, length, is_current, "
                          "rewards_claimed FROM streaks",
                          map_streak_row);
  ASSERT_TRUE(streak.ok()) << streak.error();
  EXPECT_EQ(*streak, full_streak());
  auto streak_back = decode_as<Streak>(parse(to_json(*streak).dump()));
  ASSERT_TRUE(streak_back.ok()) << streak_back.error();
  EXPECT_EQ(*streak_back, *streak);

  auto usage = query_one(conn, "SELECT date, used_at FROM shield_usage", map_shield_usage_row);
  ASSERT_TRUE(usage.ok()) << usage.error();
  EXPECT_EQ(*usage, (ShieldUsage{"2025-03-01", "whenever"}));
}

TEST_F(CheckInRecordsTest, TierColumnIsReadAsAQuotedJsonString) {
  struct Case {
    const char* sql;
    std::optional<CheckInTier> read;
  };
  const Case cases[] = {
      {"'perfect'", CheckInTier::Perfect},
      {"'basic'", CheckInTier::Basic},
      {"'perf\\u0065ct'", CheckInTier::Perfect},  // escape sequences are unescaped
      {"'Perfect'", std::nullopt},
      {"'gold'", std::nullopt},
      {"'perfect '", std::nullopt},
      {"'\"perfect\"'", std::nullopt},
      {"NULL", std::nullopt},
  };
  for (const Case& c : cases) {
    auto check_in = with_tier(c.sql);
    ASSERT_TRUE(check_in.ok()) << c.sql << ": " << check_in.error();
    EXPECT_EQ(check_in->tier, c.read) << c.sql;
  }
  auto numeric = with_tier("3 AS tier");
  ASSERT_FALSE(numeric.ok());
  EXPECT_EQ(numeric.error(), "Invalid column type Integer at index: 7, name: tier");
}

TEST_F(CheckInRecordsTest, CheckInRowFallbacks) {
  auto odd = check_in_from("SELECT 'd', 1, 2, 0, 2, 1, '2025-03-01 08:15:30', NULL, NULL, 2, NULL");
  ASSERT_TRUE(odd.ok()) << odd.error();
  EXPECT_EQ(odd->efficiency, 0.0);
  EXPECT_FALSE(odd->is_valid);
  EXPECT_TRUE(odd->is_makeup);
  EXPECT_EQ(odd->created_at, clock_.now());
  EXPECT_EQ(odd->bonus_multiplier, 2.0);

  struct Case {
    const char* sql;
    const char* error;
  };
  const Case refused[] = {
      {"SELECT NULL AS date, 1, 2, 0.5, 1, 1, 'x', NULL, NULL, NULL, NULL",
       "Invalid column type Null at index: 0, name: date"},
      {"SELECT 'd', 1, 2, NULL AS efficiency, 1, 1, 'x', NULL, NULL, NULL, NULL",
       "Invalid column type Null at index: 3, name: efficiency"},
      {"SELECT 'd', 1, 2, 0.5, 1, 1, 'x', NULL, 3000000000, NULL, NULL",
       "Integer 3000000000 out of range at index 8"},
      {"SELECT 'd', 1.5 AS active_sec, 2, 0.5, 1, 1, 'x', NULL, NULL, NULL, NULL",
       "Invalid column type Real at index: 1, name: active_sec"},
  };
  for (const Case& c : refused) {
    auto r = check_in_from(c.sql);
    ASSERT_FALSE(r.ok()) << c.sql;
    EXPECT_EQ(r.error(), c.error);
  }
}

TEST_F(CheckInRecordsTest, StreakAndShieldRowFallbacks) {
  for (const char* sql : {"NULL", "''", "'[7,14'", "'[1.5]'", "'[2147483648]'", "'7'"}) {
    auto streak = streak_from(sql);
    ASSERT_TRUE(streak.ok()) << sql << ": " << streak.error();
    EXPECT_TRUE(streak->rewards_claimed.empty()) << sql;
    EXPECT_FALSE(streak->is_current);  // 2 is not 1
    EXPECT_FALSE(streak->end_date);
  }
  auto spaced = streak_from("'[7, 14]'");
  ASSERT_TRUE(spaced.ok()) << spaced.error();
  EXPECT_EQ(write_streak_json(*spaced).dump(),
            R"({"streakId":"s","startDate":"2025-03-01","endDate":null,"length":3,)"
            R"("isCurrent":false,"rewardsClaimed":[7,14]})");

  auto null_length = read_one("SELECT 's', 'd', NULL, NULL AS length, 1, NULL", map_streak_row);
  ASSERT_FALSE(null_length.ok());
  EXPECT_EQ(null_length.error(), "Invalid column type Null at index: 3, name: length");
  auto null_used = read_one("SELECT 'd', NULL AS used_at", map_shield_usage_row);
  ASSERT_FALSE(null_used.ok());
  EXPECT_EQ(null_used.error(), "Invalid column type Null at index: 1, name: used_at");
}

TEST_F(CheckInRecordsTest, ReadsArgumentsInBothForms) {
  auto from_array = decode_as<CheckIn>(parse(
      R"(["2025-03-01",7200,3600,0.5,true,false,"2025-03-01T08:15:30.123456Z",{"perfect":null},)"
      R"(30,1.5,45])"));
  ASSERT_TRUE(from_array.ok()) << from_array.error();
  EXPECT_EQ(*from_array, full_check_in());

  auto without_optionals = decode_as<CheckIn>(
      parse(R"({"date":"2025-03-02","activeSec":0,"focusSec":0,"efficiency":0,"isValid":false,)"
            R"("isMakeup":true,"createdAt":"2025-03-01T08:15:30.123456Z","tier":null})"));
  ASSERT_TRUE(without_optionals.ok()) << without_optionals.error();
  EXPECT_EQ(*without_optionals, sparse_check_in());

  auto streak = decode_as<Streak>(
      parse(R"({"streakId":"s","startDate":"d","length":1,"isCurrent":true,"rewardsClaimed":[]})"));
  ASSERT_TRUE(streak.ok()) << streak.error();
  EXPECT_FALSE(streak->end_date);

  const std::string check_in_head =
      R"("date":"d","activeSec":1,"focusSec":1,"efficiency":1,"isValid":true,"isMakeup":false,)"
      R"("createdAt":"2025-03-01T08:15:30Z")";
  struct Case {
    std::string json;
    bool streak;
    std::string error;
  };
  const Case cases[] = {
      {"{" + check_in_head + R"(,"tier":"gold"})", false,
       "unknown variant `gold`, expected one of `basic`, `standard`, `quality`, `perfect`"},
      {"{" + check_in_head + R"(,"basePoints":2147483648})", false,
       "invalid value: integer `2147483648`, expected i32"},
      {"{" + check_in_head + R"(,"date":"e"})", false, "duplicate field `date`"},
      {R"(["d",1,1,1,true,false,"2025-03-01T08:15:30Z",null,null,null])", false,
       "invalid length 10, expected struct CheckIn with 11 elements"},
      {"true", false, "invalid type: boolean `true`, expected struct CheckIn"},
      {R"({"streakId":"s","startDate":"d","length":1,"isCurrent":true})", true,
       "missing field `rewardsClaimed`"},
      {R"({"streakId":"s","startDate":"d","length":1,"isCurrent":true,"rewardsClaimed":null})",
       true, "invalid type: null, expected a sequence"},
      {R"({"streakId":"s","startDate":"d","length":1,"isCurrent":true,"rewardsClaimed":[1.5]})",
       true, "invalid type: floating point `1.5`, expected i32"},
      {R"(["s","d",null,1,true])", true,
       "invalid length 5, expected struct Streak with 6 elements"},
  };
  for (const Case& c : cases) {
    const std::string error = c.streak ? error_of(decode_as<Streak>(parse(c.json)))
                                       : error_of(decode_as<CheckIn>(parse(c.json)));
    EXPECT_EQ(error, c.error) << c.json;
  }

  auto tier = read_check_in_tier(Json());
  ASSERT_TRUE(tier.ok());
  EXPECT_FALSE(*tier);
  EXPECT_FALSE(read_check_in_tier(parse(R"({"basic":1})")).ok());
}

}  // namespace
}  // namespace dw
