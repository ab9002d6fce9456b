#include "gamification/level_table.h"

#include <gtest/gtest.h>

#include <limits>

#include "gamification/trim_double_quotes.h"

namespace dw {
namespace {

TEST(LevelForTotal, PlacesTotalsAtAndAroundEachThreshold) {
  struct Case {
    int64_t total;
    int32_t level;
    int64_t to_next;
  };
  const Case cases[] = {
      {0, 1, 100},
      {99, 1, 1},
      {100, 2, 200},
      {299, 2, 1},
      {300, 3, 300},
      {599, 3, 1},
      {600, 4, 400},
      {999, 4, 1},
      {1000, 5, 500},
      {1499, 5, 1},
      {1500, 6, 700},
      {2199, 6, 1},
      {2200, 7, 800},
      {2999, 7, 1},
      {3000, 8, 1000},
      {3999, 8, 1},
      {4000, 9, 1500},
      {5499, 9, 1},
      {5500, 10, 2000},
      {7500, 10, 0},
      {8000, 10, -500},
      {-20, 1, 100},
      {std::numeric_limits<int64_t>::min(), 1, 100},
      {std::numeric_limits<int64_t>::max(), 10, 7500 - std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(level_for_total(c.total), (LevelPosition{c.level, c.to_next})) << c.total;
  }
}

TEST(LevelInfos, AnswersTheTenLevelsInOrder) {
  const Json infos = level_infos_json();
  ASSERT_EQ(infos.as_array().size(), 10u);
  EXPECT_EQ(infos.as_array()[0].dump(),
            R"({"level":1,"name":"新手","minPoints":0,"privileges":[]})");
  EXPECT_EQ(infos.as_array()[1].dump(),
            R"({"level":2,"name":"入门者","minPoints":100,"privileges":["解锁自定义头像"]})");
  EXPECT_EQ(infos.as_array()[9].dump(),
            R"({"level":10,"name":"神话","minPoints":5500,"privileges":[]})");
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(infos.as_array()[i].find("level")->as_int(), static_cast<int64_t>(i + 1));
  }
}

TEST(TrimDoubleQuotes, RemovesQuotesOnlyAtTheEnds) {
  EXPECT_EQ(trim_double_quotes("\"check_in\""), "check_in");
  EXPECT_EQ(trim_double_quotes("\"\"x\""), "x");
  EXPECT_EQ(trim_double_quotes("a\"b"), "a\"b");
  EXPECT_EQ(trim_double_quotes("\"\"\""), "");
  EXPECT_EQ(trim_double_quotes(" \"x\" "), " \"x\" ");
}

}  // namespace
}  // namespace dw
