#include "core/unicode_trim.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(UnicodeTrim, WhiteSpaceInTheUnicodeSense) {
  EXPECT_EQ(trim_unicode(" \t\n\r\v\f x y \u00a0"), "x y");
  EXPECT_EQ(trim_unicode("\u3000\u2003\u200a\u2028\u2029\u202f\u205f\u1680\u0085a"), "a");
  EXPECT_EQ(trim_unicode("\u200bx\u200b"), "\u200bx\u200b");  // zero width space is no space
  EXPECT_EQ(trim_unicode("专注"), "专注");
  EXPECT_EQ(trim_unicode("   "), "");
  EXPECT_EQ(trim_unicode("\xff "), "\xff");
  // Overlong forms are invalid bytes, not the spaces they would spell.
  EXPECT_EQ(trim_unicode("\xC0\xA0x\xE0\x80\xA0"), "\xC0\xA0x\xE0\x80\xA0");
}

}  // namespace
}  // namespace dw
