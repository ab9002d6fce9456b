#include "storage/sql_like.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(SqlLike, AgreesWithTheDatabase) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  };
  const Case cases[] = {
      {"%code%", "Xcode", true},
      {"%CODE%", "xcode", true},
      {"%code%", "cod", false},
      {"%fo_bar%", "Foxbar", true},
      {"%fo_bar%", "Fobar", false},
      {"%_%", "", false},
      {"%%", "", true},
      {"%", "anything", true},
      {"%a%b%", "xxaxxbxx", true},
      {"%a%b%", "bxa", false},
      {"a", "A", true},
      {"%é%", "CAFÉ", false},
      {"%é%", "café", true},
      {"caf_", "café", true},
      {"%x%", "", false},
      {"", "", true},
      {"", "a", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sql_like(c.pattern, c.text), c.match) << c.pattern << " ~ " << c.text;
  }
}

}  // namespace
}  // namespace dw
