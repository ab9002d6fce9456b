// The reply as the page receives it, and the whole-history reply that must not be copied.

#include "commands/reply_text.h"

#include <gtest/gtest.h>

#include <string>

namespace dw {
namespace {

TEST(ReplyText, AResultOrAnErrorIsWrappedAsThePageReadsIt) {
  EXPECT_EQ(reply_text(Json::object({{"a", 1}})), R"({"ok":{"a":1}})");
  EXPECT_EQ(reply_text(Json()), R"({"ok":null})");
  EXPECT_EQ(reply_text(Error{"失败: \"x\"\n"}), R"({"err":"失败: \"x\"\n"})");
  // A value written ahead as text reads exactly as the same value built as a tree.
  EXPECT_EQ(reply_text(Json::raw(R"([{"id":"e1"}])")),
            reply_text(Json::array({Json::object({{"id", "e1"}})})));
  EXPECT_EQ(Json::object({{"list", Json::raw("[1,2]")}}).dump(), R"({"list":[1,2]})");
}

TEST(ReplyText, AResultWrittenAheadBecomesTheReplyInItsOwnBuffer) {
  std::string text;
  text.reserve(1 << 20);
  text.append("[").append(1000, '1').append("]");
  const char* buffer = text.data();
  const std::string reply = reply_text(Json::raw(std::move(text)));
  EXPECT_EQ(reply.data(), buffer);
  EXPECT_EQ(reply, R"({"ok":[)" + std::string(1000, '1') + "]}");
}

}  // namespace
}  // namespace dw
