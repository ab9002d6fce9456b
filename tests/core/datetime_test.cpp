#include "core/datetime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>

namespace dw {
namespace {

constexpr int64_t k20250301T081530 = 1740816930;  // 2025-03-01T08:15:30Z

TEST(DateTimeText, FractionHasThreeSixOrNineDigitsOnlyWhenNotZero) {
  const std::tuple<uint32_t, const char*, const char*> cases[] = {
      {0, "2025-03-01T08:15:30+00:00", "2025-03-01T08:15:30Z"},
      {123'000'000, "2025-03-01T08:15:30.123+00:00", "2025-03-01T08:15:30.123Z"},
      {100'000'000, "2025-03-01T08:15:30.100+00:00", "2025-03-01T08:15:30.100Z"},
      {123'456'000, "2025-03-01T08:15:30.123456+00:00", "2025-03-01T08:15:30.123456Z"},
      {1'000, "2025-03-01T08:15:30.000001+00:00", "2025-03-01T08:15:30.000001Z"},
      {123'456'789, "2025-03-01T08:15:30.123456789+00:00", "2025-03-01T08:15:30.123456789Z"},
      {1, "2025-03-01T08:15:30.000000001+00:00", "2025-03-01T08:15:30.000000001Z"},
  };
  for (const auto& [nanos, stored, json] : cases) {
    const DateTime t = DateTime::from_unix(k20250301T081530, nanos);
    EXPECT_EQ(to_stored_text(t), stored);
    EXPECT_EQ(to_json_text(t), json);
    EXPECT_EQ(parse_rfc3339(stored).value(), t) << stored;
    EXPECT_EQ(parse_rfc3339(json).value(), t) << json;
  }
}

TEST(DateTimeText, CoversTheFourDigitYears) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400, "2000-02-29T00:00:00Z"},
      {-62167219200, "0000-01-01T00:00:00Z"},
      {253402300799, "9999-12-31T23:59:59Z"},
  };
  for (const auto& [secs, text] : cases) {
    EXPECT_EQ(to_json_text(DateTime::from_unix(secs)), text);
    EXPECT_EQ(parse_rfc3339(text).value().seconds, secs) << text;
  }
}

TEST(Rfc3339, AcceptsTheGrammarAndConvertsToUtc) {
  const std::pair<const char*, const char*> cases[] = {
      {"2025-03-01T08:15:30Z", "2025-03-01T08:15:30Z"},
      {"2025-03-01t08:15:30z", "2025-03-01T08:15:30Z"},
      {"2025-03-01 08:15:30+00:00", "2025-03-01T08:15:30Z"},
      {"2025-03-01T08:15:30-00:00", "2025-03-01T08:15:30Z"},
      {"2025-03-01T10:15:30+02:00", "2025-03-01T08:15:30Z"},
      {"2025-03-01T02:45:30-05:30", "2025-03-01T08:15:30Z"},
      {"2025-03-01T00:30:00+08:00", "2025-02-28T16:30:00Z"},
      {"2024-12-31T23:00:00-23:59", "2025-01-01T22:59:00Z"},
      {"2025-03-01T08:15:30.5Z", "2025-03-01T08:15:30.500Z"},
      {"2025-03-01T08:15:30.1234Z", "2025-03-01T08:15:30.123400Z"},
      {"2025-03-01T08:15:30.123456789999Z", "2025-03-01T08:15:30.123456789Z"},
      {"2025-03-01T08:15:30.000Z", "2025-03-01T08:15:30Z"},
      {"2024-02-29T00:00:00Z", "2024-02-29T00:00:00Z"},
      // A leap second is read as the start of the next minute.
      {"2016-12-31T23:59:60Z", "2017-01-01T00:00:00Z"},
  };
  for (const auto& [in, out] : cases) {
    auto t = parse_rfc3339(in);
    ASSERT_TRUE(t.ok()) << in << ": " << t.error();
    EXPECT_EQ(to_json_text(*t), out) << in;
  }
}

TEST(Rfc3339, RefusesWithTheReasonOfTheFirstFault) {
  constexpr const char* kInvalid = "input contains invalid characters";
  constexpr const char* kShort = "premature end of input";
  constexpr const char* kTrailing = "trailing input";
  constexpr const char* kRange = "input is out of range";
  const std::pair<const char*, const char*> cases[] = {
      {"", kShort},
      {"2025", kShort},
      {"2025-03-01", kShort},
      {"2025-03-01T08:15", kShort},
      {"2025-03-01T08:15:30", kShort},  // no offset
      {"2025-03-01 08:15:30", kShort},
      {"2025-03-01T08:15:30.", kShort},
      {"2025-03-01T08:15:30+01", kShort},
      {"2025-03-01T08:15:30+01:0", kShort},
      {"2025-03-0", kShort},
      {"abcd-03-01T08:15:30Z", kInvalid},
      {"25-03-01T08:15:30Z", kInvalid},
      {"2025/03/01T08:15:30Z", kInvalid},
      {"2025-3-01T08:15:30Z", kInvalid},
      {"2025-03-01X08:15:30Z", kInvalid},
      {"2025-03-01T08:15:30.Z", kInvalid},
      {"2025-03-01T08:15:30 +00:00", kInvalid},
      {"2025-03-01T08:15:30+0100", kInvalid},
      {"2025-03-01T08:15:30UTC", kInvalid},
      {"2025-03-01T08:15:30Z ", kTrailing},
      {"2025-03-01T08:15:30+00:00Z", kTrailing},
      {"2025-03-01T08:15:30.123Zx", kTrailing},
      {"2025-13-01T08:15:30Z", kRange},
      {"2025-00-01T08:15:30Z", kRange},
      {"2025-03-32T08:15:30Z", kRange},
      {"2025-03-00T08:15:30Z", kRange},
      {"2025-02-29T08:15:30Z", kRange},
      {"2025-02-30T08:15:30Z", kRange},
      {"2025-04-31T08:15:30Z", kRange},
      {"2025-03-01T24:00:00Z", kRange},
      {"2025-03-01T08:60:30Z", kRange},
      {"2025-03-01T08:15:61Z", kRange},
      {"2025-03-01T08:15:30+24:00", kRange},
      {"2025-03-01T08:15:30+01:60", kRange},
  };
  for (const auto& [in, reason] : cases) {
    auto t = parse_rfc3339(in);
    ASSERT_FALSE(t.ok()) << in;
    EXPECT_EQ(t.error(), reason) << in;
  }
}

TEST(Rfc3339, StoredColumnsFallBackWhenUnparsable) {
  const DateTime now = DateTime::from_unix(1'000'000'000, 5);
  EXPECT_EQ(parse_stored_or("2025-03-01 08:15:30+00:00", now),
            DateTime::from_unix(k20250301T081530));
  EXPECT_EQ(parse_stored_or("2025-03-01 08:15:30", now), now);
  EXPECT_EQ(parse_stored_or("", now), now);
  EXPECT_EQ(parse_stored_optional("2025-03-01T08:15:30.123+00:00"),
            DateTime::from_unix(k20250301T081530, 123'000'000));
  EXPECT_EQ(parse_stored_optional("2025-03-01T08:15:30"), std::nullopt);
}

TEST(DateTimeArithmetic, ConvertsAndSaturates) {
  using namespace std::chrono;
  const auto tp = system_clock::time_point(nanoseconds(-1'500'000'000));
  const DateTime t = DateTime::from_sys(tp);
  EXPECT_EQ(t, DateTime::from_unix(-2, 500'000'000));
  EXPECT_EQ(t.to_sys().time_since_epoch(), nanoseconds(-1'500'000'000));

  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(DateTime::from_unix(10, 7).plus_seconds(-3), DateTime::from_unix(7, 7));
  EXPECT_EQ(DateTime::from_unix(kMax - 1).plus_seconds(5).seconds, kMax);
  EXPECT_EQ(DateTime::from_unix(kMin + 1).plus_seconds(-5).seconds, kMin);

  const DateTime a = DateTime::from_unix(100, 900'000'000);
  const DateTime b = DateTime::from_unix(102, 100'000'000);  // 1.2 s after a
  EXPECT_EQ(b.seconds_since(a), 1);
  EXPECT_EQ(a.seconds_since(b), -1);
  EXPECT_EQ(a.seconds_since(a), 0);
  EXPECT_EQ(DateTime::from_unix(kMax).seconds_since(DateTime::from_unix(kMin)), kMax);
  EXPECT_LT(a, b);
}

}  // namespace
}  // namespace dw
