#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace dw {
namespace {

struct RealCase {
  double value;
  const char* text;
};

TEST(JsonWriter, RealsUseShortestDigitsInTheWireLayout) {
  const RealCase cases[] = {
      {1.0, "1.0"},
      {0.5, "0.5"},
      {0.1, "0.1"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1234.5, "1234.5"},
      {0.00001, "0.00001"},
      {0.000012345, "0.000012345"},
      {1e-6, "1e-6"},
      {1.5e-7, "1.5e-7"},
      {1e15, "1000000000000000.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e16, "1e+16"},
      {-2.5e20, "-2.5e+20"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {5e-324, "5e-324"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {-1.0, "-1.0"},
      {100.0, "100.0"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(Json(c.value).dump(), c.text) << c.text;
  }
}

TEST(JsonWriter, StringsEscapeQuotesBackslashesAndControlCharacters) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", R"("plain")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
      {"\x1b[0m", R"("\u001b[0m")"},
      {"\x7f", "\"\x7f\""},
      {"a/b", R"("a/b")"},
      {"café 中文 😀", "\"café 中文 😀\""},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(Json(in).dump(), out);
  }
}

TEST(JsonWriter, InvalidUtf8BecomesReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xC3", fffd},                                   // truncated at the end
      {"\xC3(", fffd + "("},                            // bad continuation keeps the next byte
      {"\xE2\x82", fffd},                               // one broken sequence, one replacement
      {"\xED\xA0\x80", fffd + fffd + fffd},             // encoded surrogate
      {"\xC0\xAF", fffd + fffd},                        // overlong
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(sanitize_utf8(in), out);
    EXPECT_EQ(Json(in).dump(), "\"" + out + "\"");
  }
}

TEST(JsonWriter, CompactWithMembersInStoredOrder) {
  Json doc = Json::object({{"z", 1}, {"a", Json::array({true, nullptr, "x"})}, {"z", -2}});
  doc.add("u", uint64_t{18446744073709551615u});
  doc.add("i", std::numeric_limits<int64_t>::min());
  doc.add("empty", Json::object());
  doc.add("none", std::optional<int>());
  EXPECT_EQ(doc.dump(), R"({"z":1,"a":[true,null,"x"],"z":-2,"u":18446744073709551615,)"
                        R"("i":-9223372036854775808,"empty":{},"none":null})");
  EXPECT_EQ(Json::array().dump(), "[]");
  EXPECT_EQ(Json(std::optional<int>(3)).dump(), "3");
}

TEST(JsonReader, KeepsRepeatedKeysInDocumentOrder) {
  auto doc = parse_json(R"( {"b":1,"a":2,"b":{"c":[]}} )");
  ASSERT_TRUE(doc.ok()) << doc.error();
  const Json::Object& members = doc->as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "b");
  EXPECT_EQ(members[1].first, "a");
  EXPECT_EQ(members[2].first, "b");
  EXPECT_EQ(doc->find("b")->as_int(), 1);
  EXPECT_EQ(doc->find("missing"), nullptr);
  EXPECT_EQ(doc->dump(), R"({"b":1,"a":2,"b":{"c":[]}})");
}

TEST(JsonReader, TellsIntegerKindsAndRealsApart) {
  struct Case {
    const char* text;
    Json::Kind kind;
  };
  const Case cases[] = {
      {"0", Json::Kind::Int},
      {"-0", Json::Kind::Int},
      {"9223372036854775807", Json::Kind::Int},
      {"-9223372036854775808", Json::Kind::Int},
      {"9223372036854775808", Json::Kind::UInt},
      {"18446744073709551615", Json::Kind::UInt},
      {"18446744073709551616", Json::Kind::Real},
      {"-9223372036854775809", Json::Kind::Real},
      {"1.0", Json::Kind::Real},
      {"1e3", Json::Kind::Real},
  };
  for (const Case& c : cases) {
    auto v = parse_json(c.text);
    ASSERT_TRUE(v.ok()) << c.text;
    EXPECT_EQ(v->kind(), c.kind) << c.text;
  }
  EXPECT_EQ(parse_json("9223372036854775807")->as_int(), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(parse_json("18446744073709551615")->as_uint(), std::numeric_limits<uint64_t>::max());
  EXPECT_EQ(parse_json("1e3")->as_real(), 1000.0);
}

TEST(JsonReader, RoundTripsStringsAndNesting) {
  const std::string text =
      R"({"s":"a\"\\\/\b\f\n\r\t\u0001\u00e9\ud83d\ude00","n":[[{}],null,false]})";
  auto v = parse_json(text);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->find("s")->as_string(), "a\"\\/\b\f\n\r\t\x01\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(v->dump(), R"({"s":"a\"\\/\b\f\n\r\t\u0001é😀","n":[[{}],null,false]})");
}

TEST(JsonReader, ContainersKeepTheirKeysAroundInnerMembers) {
  const std::string text = R"({"a":{"x":1,"y":[{"z":2}]},"b":[{"c":{}},3],"d":4})";
  auto v = parse_json(text);
  ASSERT_TRUE(v.ok()) << v.error();
  EXPECT_EQ(v->dump(), text);
  EXPECT_EQ(v->find("d")->as_int(), 4);
}

TEST(JsonValue, CopiesAreDeepAndMovesMayTakeFromInside) {
  Json tree = *parse_json(R"({"list":[1,"two",{"k":[3.5]}]})");
  Json copy = tree;
  copy.as_object()[0].second.push_back(true);
  EXPECT_EQ(tree.dump(), R"({"list":[1,"two",{"k":[3.5]}]})");
  EXPECT_EQ(copy.dump(), R"({"list":[1,"two",{"k":[3.5]},true]})");

  tree = std::move(tree.as_object()[0].second);  // a value replaced by one of its own members
  EXPECT_EQ(tree.dump(), R"([1,"two",{"k":[3.5]}])");
  tree = tree.as_array()[2];
  EXPECT_EQ(tree.dump(), R"({"k":[3.5]})");

  // Reading another kind gives the empty value, never another kind's bytes.
  const Json text("abc");
  EXPECT_EQ(text.as_int(), 0);
  EXPECT_FALSE(text.as_bool());
  EXPECT_TRUE(text.as_array().empty());
  EXPECT_TRUE(Json(7).as_string().empty());
  Json null_value;
  null_value.as_array().push_back(1);
  EXPECT_EQ(null_value.dump(), "[1]");
}

TEST(JsonReader, RefusesMalformedDocuments) {
  for (const char* text : {"", "   ", "{", "[1,]", "{\"a\" 1}", "nul", "1 2", "'a'", "{\"a\":1}}",
                           "\"\x01\"", "1e400", "[\"\xFF\"]"}) {
    auto v = parse_json(text);
    EXPECT_FALSE(v.ok()) << text;
    if (!v.ok()) {
      EXPECT_FALSE(v.error().empty());
      EXPECT_NE(v.error().front(), '[') << v.error();
    }
  }
  EXPECT_TRUE(parse_json(" \n\t[1] \r\n").ok());
}

TEST(JsonReader, BoundsNestingDepth) {
  EXPECT_TRUE(parse_json(std::string(128, '[') + std::string(128, ']')).ok());
  auto deep = parse_json(std::string(100000, '[') + std::string(100000, ']'));
  ASSERT_FALSE(deep.ok());
  EXPECT_EQ(deep.error(), "recursion limit exceeded");
}

}  // namespace
}  // namespace dw
