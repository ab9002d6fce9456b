// The page-address helper: its line protocol, the frame it reads, and the program's side of it
// with stand-in helpers that answer, answer late, or end.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/linux/atspi_page_address.h"
#include "platform/linux/page_address_helper.h"
#include "platform/linux/page_address_protocol.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

using namespace std::chrono_literals;
using Opt = std::optional<std::string>;

TEST(PageAddressProtocol, TextsSurviveTabsLineFeedsAndBackslashes) {
  const PageAddressRequest request{7, 4242, "a\tb\nc\\d \\n"};
  const std::string line = encode_request(request);
  EXPECT_EQ(line, "7\t4242\ta\\tb\\nc\\\\d \\\\n\n");
  auto back = decode_request(line);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->number, 7u);
  EXPECT_EQ(back->pid, 4242);
  EXPECT_EQ(back->window_title, request.window_title);

  EXPECT_EQ(encode_answer({3, std::nullopt}), "3\t\n");
  auto none = decode_answer("3\t\n");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->address);
  auto some = decode_answer(encode_answer({4, "http://a.test/x?q=\t"}));
  ASSERT_TRUE(some);
  EXPECT_EQ(some->number, 4u);
  EXPECT_EQ(some->address, Opt("http://a.test/x?q=\t"));

  for (const char* bad :
       {"", "x\t1\tt\n", "1\t2\n", "1\t2\tt\tu\n", "1\t2\tbad\\q\n", "-1\t2\tt\n"}) {
    EXPECT_FALSE(decode_request(bad)) << bad;
  }
  for (const char* bad : {"", "1\n", "n\tx\n", "1\tends in \\\n"}) {
    EXPECT_FALSE(decode_answer(bad)) << bad;
  }
}

TEST(PageAddressFrame, TheActiveFrameElseTheOneTitledLikeTheWindow) {
  const std::vector<FrameFacts> frames = {{false, "Mail - Chromium"}, {true, "News - Chromium"}};
  EXPECT_EQ(choose_frame(frames, "Mail - Chromium"), 1u);
  const std::vector<FrameFacts> inactive = {{false, "Mail - Chromium"}, {false, "News - Chromium"}};
  EXPECT_EQ(choose_frame(inactive, "News - Chromium"), 1u);
  EXPECT_FALSE(choose_frame(inactive, "Other - Chromium"));
  EXPECT_FALSE(choose_frame(inactive, ""));
  EXPECT_FALSE(choose_frame({}, "News - Chromium"));
}

class PageAddressHelperTest : public ::testing::Test {
 protected:
  // A stand-in helper: a shell script speaking the protocol.
  std::filesystem::path script(const std::string& name, const std::string& body) {
    const auto path = dir_ / name;
    testing::write_file(path, "#!/bin/bash\n" + body);
    ::chmod(path.c_str(), 0755);
    return path;
  }
  testing::TempDir dir_;
};

TEST_F(PageAddressHelperTest, AsksAndGetsTheAnswerToItsOwnRequest) {
  // Answers with the pid and the title it was given; pid 0 gets no address.
  PageAddressHelper helper(script("echo.sh", R"(
while IFS=$'\t' read -r n pid title; do
  if [ "$pid" = 0 ]; then printf '%s\t\n' "$n"; else printf '%s\thttp://h%s.test/%s\n' "$n" "$pid" "$title"; fi
done)"));
  EXPECT_EQ(helper.page_address(12, "one", 2s), Opt("http://h12.test/one"));
  EXPECT_EQ(helper.page_address(13, "two", 2s), Opt("http://h13.test/two"));
  EXPECT_EQ(helper.page_address(0, "none", 2s), std::nullopt);
}

TEST_F(PageAddressHelperTest, ALateAnswerIsNotTakenForTheNextRequest) {
  // The first answer comes after a second; later ones at once.
  PageAddressHelper helper(script("slow.sh", R"(
first=1
while IFS=$'\t' read -r n pid title; do
  if [ $first = 1 ]; then sleep 1; first=0; fi
  printf '%s\thttp://%s.test/\n' "$n" "$title"
done)"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(helper.page_address(1, "first", 200ms), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms);
  // Still working on the first: the helper is not asked again meanwhile.
  EXPECT_EQ(helper.page_address(1, "second", 200ms), std::nullopt);
  std::this_thread::sleep_for(1s);
  EXPECT_EQ(helper.page_address(1, "third", 2s), Opt("http://third.test/"));
}

TEST_F(PageAddressHelperTest, AHelperThatEndsOrIsMissingGivesNoAddress) {
  PageAddressHelper ends(script("ends.sh", "exit 2\n"));
  EXPECT_EQ(ends.page_address(1, "x", 1s), std::nullopt);
  // Not started again at once.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ends.page_address(1, "x", 1s), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);

  PageAddressHelper missing(dir_ / "no-such-helper");
  EXPECT_EQ(missing.page_address(1, "x", 1s), std::nullopt);
}

}  // namespace
}  // namespace dw::desktop
