#include "core/base64.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(Base64, DecodesOnlyStrictPaddedText) {
  for (const std::string& bytes :
       {std::string(), std::string("f"), std::string("fo"), std::string("foo"), std::string("foob"),
        std::string("\x00\xff\xfe", 3)}) {
    EXPECT_EQ(base64_decode(base64_encode(bytes)), bytes) << bytes;
  }
  EXPECT_EQ(base64_decode("+/8="), std::string("\xfb\xff"));
  for (std::string_view bad : {"Zg", "Zg=", "Zm9v\n", "Zm 9", "Zm-_", "Z===", "Zg==Zg==", "===="}) {
    EXPECT_EQ(base64_decode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace dw
