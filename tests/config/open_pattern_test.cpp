#include "config/open_pattern.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

OpenPattern compiled(std::string_view domain) {
  auto pattern = OpenPattern::compile(build_open_pattern(domain));
  EXPECT_TRUE(pattern.ok()) << pattern.error();
  return std::move(pattern).value();
}

TEST(OpenPattern, Text) {
  EXPECT_EQ(build_open_pattern("maker.test"),
            R"(^(https://([a-z0-9-]+\.)?maker\.test(/.*)?|http://localhost(:[0-9]+)?(/.*)?)$)");
}

TEST(OpenPattern, Targets) {
  const OpenPattern pattern = compiled("maker.test");
  struct Case {
    std::string_view target;
    bool opens;
  };
  const Case cases[] = {
      {"https://maker.test", true},
      {"https://maker.test/", true},
      {"https://maker.test/a/b?x=1#f", true},
      {"https://www.maker.test", true},
      {"https://a-1.maker.test/path", true},
      {"https://a.b.maker.test", false},  // two sub-labels
      {"https://WWW.maker.test", false},  // case-sensitive
      {"https://MAKER.TEST", false},
      {"https://maker.test?x=1", false},  // query without a path
      {"https://maker.test#top", false},
      {"http://maker.test", false},
      {"https://makerxtest", false},  // the dot is literal
      {"https://evilmaker.test", false},
      {"https://maker.test.evil.test", false},
      {"https://maker.test@evil.test", false},
      {"https://other.test", false},
      {"http://localhost", true},
      {"http://localhost:1420", true},
      {"http://localhost:1420/index.html", true},
      {"http://localhost/x", true},
      {"http://localhost:", false},
      {"https://localhost", false},
      {"http://localhost.evil.test", false},
      {"http://localhostx", false},
      {"http://localhost:1420@evil.test", false},
      {"https://maker.test\n", false},  // the whole target, trailing newline included
      {"https://maker.test/a\nb", false},
      {" https://maker.test", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pattern.matches(c.target), c.opens) << c.target;
  }
}

TEST(OpenPattern, EveryRegexCharacterOfTheDomainIsLiteral) {
  const OpenPattern plus = compiled("a+b.test");
  EXPECT_TRUE(plus.matches("https://a+b.test/"));
  EXPECT_FALSE(plus.matches("https://aab.test/"));
  const OpenPattern odd = compiled("x(y|z)*.test");
  EXPECT_TRUE(odd.matches("https://x(y|z)*.test"));
  EXPECT_FALSE(odd.matches("https://xy.test"));
  EXPECT_FALSE(odd.matches("https://x.test"));
}

TEST(OpenPattern, LongTargetsNeitherCrashNorMatchWrongly) {
  const OpenPattern pattern = compiled("maker.test");
  const std::string path(4 << 20, 'a');
  EXPECT_TRUE(pattern.matches("https://maker.test/" + path));
  EXPECT_FALSE(pattern.matches("https://maker.test/" + path + "\n"));
  EXPECT_FALSE(pattern.matches("https://" + path));
}

TEST(OpenPattern, InvalidPatternIsAnError) {
  auto pattern = OpenPattern::compile("^(unclosed$");
  ASSERT_FALSE(pattern.ok());
  EXPECT_NE(pattern.error().find("invalid open pattern"), std::string::npos);
}

}  // namespace
}  // namespace dw
