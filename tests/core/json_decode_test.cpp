#include "core/json_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace dw {
namespace {

Json parse(std::string_view text) {
  auto v = parse_json(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? *v : Json();
}

template <class T>
std::string decode_error(std::string_view text) {
  T out{};
  auto r = decode(parse(text), out);
  return r.ok() ? "<ok>" : r.error();
}

TEST(JsonDecode, DescribesUnexpectedValues) {
  const std::pair<Json, const char*> cases[] = {
      {Json(true), "boolean `true`"},
      {Json(5), "integer `5`"},
      {Json(-5), "integer `-5`"},
      {Json(uint64_t{18446744073709551615u}), "integer `18446744073709551615`"},
      {Json(1.5), "floating point `1.5`"},
      {Json(5.0), "floating point `5.0`"},
      {Json(1e16), "floating point `1e16`"},
      {Json(1.5e-7), "floating point `1.5e-7`"},
      {Json("abc"), "string \"abc\""},
      {Json("q\"b\\n\nr\rt\t\x1b\x7f"), R"(string "q\"b\\n\nr\rt\t\u{1b}\u{7f}")"},
      {Json("é"), "string \"é\""},
      {Json(), "null"},
      {Json::array({1}), "sequence"},
      {Json::object(), "map"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(describe_unexpected(value), text);
  }
}

TEST(JsonDecode, PrimitivesAcceptTheirTypesOnly) {
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {decode_error<std::string>("5"), "invalid type: integer `5`, expected a string"},
      {decode_error<std::string>("null"), "invalid type: null, expected a string"},
      {decode_error<std::string>("[1]"), "invalid type: sequence, expected a string"},
      {decode_error<bool>("1"), "invalid type: integer `1`, expected a boolean"},
      {decode_error<int32_t>("2147483648"), "invalid value: integer `2147483648`, expected i32"},
      {decode_error<int32_t>("-2147483649"), "invalid value: integer `-2147483649`, expected i32"},
      {decode_error<int32_t>("3.0"), "invalid type: floating point `3.0`, expected i32"},
      {decode_error<int32_t>("\"3\""), "invalid type: string \"3\", expected i32"},
      {decode_error<int64_t>("9223372036854775808"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {decode_error<int64_t>("1e3"), "invalid type: floating point `1000.0`, expected i64"},
      {decode_error<int64_t>("18446744073709551616"),
       "invalid type: floating point `1.8446744073709552e19`, expected i64"},
      {decode_error<uint32_t>("-1"), "invalid value: integer `-1`, expected u32"},
      {decode_error<uint32_t>("4294967296"), "invalid value: integer `4294967296`, expected u32"},
      {decode_error<uint64_t>("-1"), "invalid value: integer `-1`, expected u64"},
      {decode_error<double>("true"), "invalid type: boolean `true`, expected f64"},
      {decode_error<std::vector<int32_t>>("{}"), "invalid type: map, expected a sequence"},
      {decode_error<std::vector<int32_t>>("[1,\"x\"]"), "invalid type: string \"x\", expected i32"},
      {decode_error<DateTime>("5"),
       "invalid type: integer `5`, expected a formatted date and time string or a unix "
       "timestamp"},
      {decode_error<DateTime>("\"2025-03-01\""), "premature end of input"},
      {decode_error<DateTime>("\"2025-03-01T08:15:30\""), "premature end of input"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  int32_t i32 = 0;
  EXPECT_TRUE(decode(parse("-2147483648"), i32).ok());
  EXPECT_EQ(i32, std::numeric_limits<int32_t>::min());
  int64_t i64 = 0;
  EXPECT_TRUE(decode(parse("-9223372036854775808"), i64).ok());
  EXPECT_EQ(i64, std::numeric_limits<int64_t>::min());
  uint64_t u64 = 0;
  EXPECT_TRUE(decode(parse("18446744073709551615"), u64).ok());
  EXPECT_EQ(u64, std::numeric_limits<uint64_t>::max());
  double d = 0;
  EXPECT_TRUE(decode(parse("7"), d).ok());
  EXPECT_EQ(d, 7.0);
  std::optional<std::string> opt = "x";
  EXPECT_TRUE(decode(parse("null"), opt).ok());
  EXPECT_FALSE(opt.has_value());
  DateTime t;
  EXPECT_TRUE(decode(parse("\"2025-03-01T08:15:30.5+01:00\""), t).ok());
  EXPECT_EQ(to_json_text(t), "2025-03-01T07:15:30.500Z");
}

constexpr std::array<std::string_view, 3> kTiers = {"basic", "good", "perfect"};

std::string enum_result(std::string_view text, std::span<const std::string_view> names) {
  auto r = decode_enum(parse(text), names);
  return r.ok() ? std::string(names[*r]) : r.error();
}

TEST(JsonDecode, EnumsReadNamesAndSingleKeyMaps) {
  const std::array<std::string_view, 2> two = {"process", "domain"};
  const std::array<std::string_view, 1> one = {"only"};
  struct Case {
    std::string got;
    const char* want;
  };
  const Case cases[] = {
      {enum_result(R"("good")", kTiers), "good"},
      {enum_result(R"({"perfect":null})", kTiers), "perfect"},
      {enum_result(R"("Good")", kTiers),
       "unknown variant `Good`, expected one of `basic`, `good`, `perfect`"},
      {enum_result(R"({"nope":1})", kTiers),
       "unknown variant `nope`, expected one of `basic`, `good`, `perfect`"},
      {enum_result(R"("x")", two), "unknown variant `x`, expected `process` or `domain`"},
      {enum_result(R"("x")", one), "unknown variant `x`, expected `only`"},
      {enum_result(R"({"basic":1})", kTiers), "invalid type: integer `1`, expected unit"},
      {enum_result(R"({"basic":null,"good":null})", kTiers),
       "invalid value: map, expected map with a single key"},
      {enum_result(R"({})", kTiers), "invalid value: map, expected map with a single key"},
      {enum_result("3", kTiers), "invalid type: integer `3`, expected string or map"},
      {enum_result("null", kTiers), "invalid type: null, expected string or map"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
}

// A record shaped like the ones the page sends: required, optional, defaulted and custom fields.
struct Sample {
  std::string id;
  int32_t count = 0;
  std::optional<std::string> note;
  bool enabled = false;
  int64_t limit = 0;

  Result<void> read(const Json& v) {
    return RecordReader("Sample")
        .required("id", id)
        .required("count", count)
        .optional("note", note)
        .defaulted("enabled", enabled, true)
        .defaulted("limit", limit, int64_t{60})
        .read(v);
  }
};

std::string read_error(std::string_view text) {
  Sample s;
  auto r = s.read(parse(text));
  return r.ok() ? "<ok>" : r.error();
}

TEST(RecordReader, ObjectFormReportsFaultsInTheOrderMet) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"id":"a","count":1,"id":"b"})", "duplicate field `id`"},
      // The first occurrence is read before the repeat is noticed.
      {R"({"id":5,"id":"b"})", "invalid type: integer `5`, expected a string"},
      {R"({"note":null,"note":"x","id":"a","count":1})", "duplicate field `note`"},
      // A repeat is met before the missing field is looked for.
      {R"({"count":1,"count":2})", "duplicate field `count`"},
      {R"({"count":1})", "missing field `id`"},
      {R"({"note":"x"})", "missing field `id`"},
      {R"({"id":"a"})", "missing field `count`"},
      {R"({"id":"a","count":"1"})", "invalid type: string \"1\", expected i32"},
      {R"({"id":"a","count":1,"enabled":1})", "invalid type: integer `1`, expected a boolean"},
      {"5", "invalid type: integer `5`, expected struct Sample"},
      {"\"x\"", "invalid type: string \"x\", expected struct Sample"},
      {"null", "invalid type: null, expected struct Sample"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(read_error(text), want) << text;
}

TEST(RecordReader, ObjectFormFillsAbsentAndDefaultedFields) {
  Sample s;
  s.note = "stale";
  ASSERT_TRUE(s.read(parse(R"({"Id":"x","count":3,"id":"a","extra":[1]})")).ok());
  EXPECT_EQ(s.id, "a");
  EXPECT_EQ(s.count, 3);
  EXPECT_FALSE(s.note.has_value());
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.limit, 60);

  ASSERT_TRUE(s.read(parse(R"({"id":"a","count":3,"note":"n","enabled":false,"limit":5})")).ok());
  EXPECT_EQ(s.note, "n");
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.limit, 5);
}

TEST(RecordReader, ArrayFormReadsFieldsInOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([])", "invalid length 0, expected struct Sample with 5 elements"},
      {R"(["a"])", "invalid length 1, expected struct Sample with 5 elements"},
      // The optional field must be there, even as null.
      {R"(["a",1])", "invalid length 2, expected struct Sample with 5 elements"},
      {R"(["a",1,null,true,5,6])", "invalid length 6, expected fewer elements in array"},
      // Elements are read before the length is judged.
      {R"(["a",1,null,true,"x",6])", "invalid type: string \"x\", expected i64"},
      {R"([1])", "invalid type: integer `1`, expected a string"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(read_error(text), want) << text;

  Sample s;
  ASSERT_TRUE(s.read(parse(R"(["a",2,null])")).ok());
  EXPECT_EQ(s.id, "a");
  EXPECT_EQ(s.count, 2);
  EXPECT_FALSE(s.note.has_value());
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.limit, 60);
  ASSERT_TRUE(s.read(parse(R"(["b",3,"n",false,7])")).ok());
  EXPECT_EQ(s.note, "n");
  EXPECT_FALSE(s.enabled);
  EXPECT_EQ(s.limit, 7);
}

TEST(RecordReader, CustomFieldsUseTheirOwnReader) {
  size_t tier = 99;
  bool defaulted = false;
  const auto reader = [&](const Json& v) {
    return RecordReader("CheckIn")
        .custom(
            "tier", RecordReader::Presence::Optional,
            [&](const Json& t) -> Result<void> {
              if (t.is_null()) return {};
              DW_TRY(tier, decode_enum(t, kTiers));
              return {};
            },
            [&] { defaulted = true; })
        .read(v);
  };
  ASSERT_TRUE(reader(parse(R"({"tier":{"good":null}})")).ok());
  EXPECT_EQ(tier, 1u);
  EXPECT_FALSE(defaulted);
  ASSERT_TRUE(reader(parse("{}")).ok());
  EXPECT_TRUE(defaulted);
  EXPECT_EQ(reader(parse(R"({"tier":"gold"})")).error(),
            "unknown variant `gold`, expected one of `basic`, `good`, `perfect`");
}

}  // namespace
}  // namespace dw
