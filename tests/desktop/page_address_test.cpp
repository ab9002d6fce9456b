// The page-address helper: its line protocol, the frame it reads, and the program's side of it
// with stand-in helpers that answer, answer late, or end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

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

// A named pipe between the test and a stand-in helper. The test holds it open both ways, so the
// helper's opens never wait and a line written before the other side reads stays in it.
class Fifo {
 public:
  explicit Fifo(std::filesystem::path path) : path_(std::move(path)) {
    ::mkfifo(path_.c_str(), 0600);
    fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  }
  ~Fifo() { ::close(fd_); }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void send_line(const std::string& text) {
    const std::string line = text + "\n";
    ASSERT_EQ(::write(fd_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
  }
  // The next line written into it; empty when none comes within `limit`.
  std::string next_line(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (size_t end; (end = buffer_.find('\n')) == std::string::npos;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) return "";
      pollfd ready{fd_, POLLIN, 0};
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char chunk[256];
      const ssize_t n = ::read(fd_, chunk, sizeof chunk);
      if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
    }
    const size_t end = buffer_.find('\n');
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  std::string buffer_;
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
  // The stand-in tells each request it reads and each answer it writes, and holds its answer to
  // the first request until the test lets it go.
  Fifo events(dir_ / "events");
  Fifo release(dir_ / "release");
  PageAddressHelper helper(script("held.sh", R"(
while IFS=$'\t' read -r n pid title; do
  echo "asked $title" > ')" + events.path().string() +
                                                 R"('
  if [ "$title" = first ]; then read -r -t 60 _ < ')" +
                                                 release.path().string() + R"('; fi
  printf '%s\thttp://%s.test/\n' "$n" "$title"
  echo "answered $title" > ')" + events.path().string() +
                                                 R"('
done)"));
  EXPECT_EQ(helper.page_address(1, "first", 200ms), std::nullopt);
  EXPECT_EQ(events.next_line(30s), "asked first");
  // Still working on the first: the helper is not asked again meanwhile.
  EXPECT_EQ(helper.page_address(1, "second", 200ms), std::nullopt);
  release.send_line("go");
  EXPECT_EQ(events.next_line(30s), "answered first");
  EXPECT_EQ(helper.page_address(1, "third", 30s), Opt("http://third.test/"));
  EXPECT_EQ(events.next_line(30s), "asked third");
}

TEST_F(PageAddressHelperTest, AHelperThatEndsOrIsMissingGivesNoAddress) {
  // Each start leaves a line; it ends on its first request without an answer.
  const auto starts = dir_ / "starts";
  PageAddressHelper ends(
      script("ends.sh", "echo started >> '" + starts.string() + "'\nread -r _\nexit 2\n"));
  EXPECT_EQ(ends.page_address(1, "x", 30s), std::nullopt);
  // Not started again at once.
  EXPECT_EQ(ends.page_address(1, "x", 30s), std::nullopt);
  EXPECT_EQ(testing::read_lines(starts).size(), 1u);

  PageAddressHelper missing(dir_ / "no-such-helper");
  EXPECT_EQ(missing.page_address(1, "x", 1s), std::nullopt);
}

}  // namespace
}  // namespace dw::desktop
