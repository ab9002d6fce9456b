// The start-hidden flag, the log directory and the log file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "app/log_dir.h"
#include "app/logger.h"
#include "app/process_entry.h"
#include "core/log.h"
#include "core/private_dir.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using testing::read_file;
using testing::TempDir;

TEST(StartHiddenFlag, OnlyTheExactWordCounts) {
  struct Case {
    std::vector<std::string_view> args;
    bool hidden;
  };
  const Case cases[] = {
      {{"dayweaver"}, false},
      {{"dayweaver", "--minimized"}, true},
      {{"dayweaver", "--verbose", "--minimized", "x"}, true},
      {{"dayweaver", "--minimized=true"}, false},
      {{"dayweaver", "--MINIMIZED"}, false},
      {{"dayweaver", "--minimize"}, false},
      {{"dayweaver", " --minimized"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(has_start_hidden_flag(c.args), c.hidden) << c.args.back();
  }
}

TEST(ProcessEntry, NamesTheMainThreadAfterTheProgram) {
  prepare_process();
  EXPECT_EQ(read_file("/proc/thread-self/comm"), "dayweaver\n");
}

TEST(LogDir, FromTheXdgStateHomeElseHome) {
  struct Case {
    const char* state_home;
    const char* home;
    const char* dir;
  };
  const Case cases[] = {
      {"/xdg/state", "/home/ann", "/xdg/state/dayweaver"},
      {"/xdg/state", nullptr, "/xdg/state/dayweaver"},
      {nullptr, "/home/ann", "/home/ann/.local/state/dayweaver"},
      {"", "/home/ann", "/home/ann/.local/state/dayweaver"},
      {"state", "/home/ann", "/home/ann/.local/state/dayweaver"},  // relative: ignored
      {"/xdg/\xff", "/home/ann", "/home/ann/.local/state/dayweaver"},
      {nullptr, "", ".local/state/dayweaver"},  // relative to the working dir
      {nullptr, nullptr, "/tmp/dayweaver-logs"},
      {"", "/home/\xff", "/tmp/dayweaver-logs"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(log_dir_from_env(c.state_home, c.home), c.dir)
        << (c.state_home ? c.state_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(LogDir, SharedFallbackIsUsedOnlyWhenPrivate) {
  TempDir tmp;
  const std::string fresh = (tmp / "fresh").string();
  EXPECT_TRUE(prepare_private_dir(fresh.c_str()));
  struct stat st {};
  ASSERT_EQ(::lstat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  const std::string link = (tmp / "link").string();
  std::filesystem::create_directory_symlink(fresh, link);
  EXPECT_FALSE(prepare_private_dir(link.c_str()));

  const std::string open = (tmp / "open").string();
  std::filesystem::create_directory(open);
  ::chmod(open.c_str(), 0777);
  EXPECT_FALSE(prepare_private_dir(open.c_str()));

  const std::string file = (tmp / "file").string();
  testing::write_file(file, "x");
  EXPECT_FALSE(prepare_private_dir(file.c_str()));
}

TEST(LogDir, CreatesMissingParents) {
  TempDir tmp;
  const auto dir = tmp / "a/b/.local/state/dayweaver";
  EXPECT_TRUE(prepare_log_dir(dir.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST(LevelSpec, ParsesWholeOrFallsBackToInfo) {
  using log::Filter;
  auto fallback_of = [](const char* text) { return parse_level_spec(text).fallback; };
  EXPECT_EQ(fallback_of(nullptr), Filter::kInfo);
  EXPECT_EQ(fallback_of(""), Filter::kInfo);
  EXPECT_EQ(fallback_of("warn"), Filter::kWarn);
  EXPECT_EQ(fallback_of("DEBUG"), Filter::kDebug);
  EXPECT_EQ(fallback_of(" trace "), Filter::kTrace);
  EXPECT_EQ(fallback_of("off"), Filter::kOff);

  auto spec = parse_level_spec("error, dayweaver_lib::tracker=debug,,dayweaver_lib = warn");
  EXPECT_EQ(spec.fallback, Filter::kError);
  EXPECT_EQ(spec.filter_for("dayweaver_lib::tracker"), Filter::kDebug);
  EXPECT_EQ(spec.filter_for("dayweaver_lib::tracker::probe"), Filter::kDebug);
  EXPECT_EQ(spec.filter_for("dayweaver_lib::commands"), Filter::kWarn);
  EXPECT_EQ(spec.filter_for("dayweaver_lib"), Filter::kWarn);
  EXPECT_EQ(spec.filter_for("dayweaver_library"), Filter::kError);  // not a module of it
  EXPECT_EQ(parse_level_spec("dayweaver_lib=trace").filter_for("other"), Filter::kInfo);

  // One entry that does not parse spoils the whole setting.
  for (const char* bad : {"debgu", "warn,dayweaver_lib=debgu", "dayweaver_lib=debug,verbose",
                          "=debug", "dayweaver_lib=", "a=b=c", "warn\xff"}) {
    auto whole = parse_level_spec(bad);
    EXPECT_EQ(whole.fallback, Filter::kInfo) << bad;
    EXPECT_TRUE(whole.targets.empty()) << bad;
  }
}

class FileLoggerTest : public ::testing::Test {
 protected:
  ~FileLoggerTest() override { log::disable(); }
  TempDir tmp;
};

TEST_F(FileLoggerTest, LinesAreWrittenThroughInTheirFormAndEachStartKeepsThePreviousLog) {
  const auto dir = tmp / "logs";
  ASSERT_TRUE(start_file_logger(dir, parse_level_spec(nullptr)).ok());
  log::info("dayweaver_lib", "first {}", 1);
  log::error("dayweaver_lib::commands", "[ui] broke");
  log::debug("dayweaver_lib", "not at info");
  // No flush: every line is on disk as soon as it is logged.
  EXPECT_EQ(read_file(dir / "dayweaver.log"),
            "INFO [dayweaver_lib] first 1\nERROR [dayweaver_lib::commands] [ui] broke\n");

  ASSERT_TRUE(start_file_logger(dir, parse_level_spec("warn")).ok());
  log::info("dayweaver_lib", "second start");
  log::warn("dayweaver_lib", "kept");
  EXPECT_EQ(read_file(dir / "dayweaver.log"), "WARN [dayweaver_lib] kept\n");
  EXPECT_EQ(read_file(dir / "dayweaver.previous.log"),
            "INFO [dayweaver_lib] first 1\nERROR [dayweaver_lib::commands] [ui] broke\n");

  // A third start replaces the oldest: only one run back is kept.
  ASSERT_TRUE(start_file_logger(dir, parse_level_spec(nullptr)).ok());
  EXPECT_EQ(read_file(dir / "dayweaver.log"), "");
  EXPECT_EQ(read_file(dir / "dayweaver.previous.log"), "WARN [dayweaver_lib] kept\n");
}

TEST_F(FileLoggerTest, RotatesIntoDotOneBeforeALineWouldPassTheLimit) {
  const auto dir = tmp / "logs";
  // Each line takes 28 bytes: "INFO [dayweaver_lib] line 1\n".
  ASSERT_TRUE(start_file_logger(dir, parse_level_spec(nullptr), /*rotate_at=*/60).ok());
  for (int i = 1; i <= 5; ++i) log::info("dayweaver_lib", "line {}", i);
  EXPECT_EQ(read_file(dir / "dayweaver.log"), "INFO [dayweaver_lib] line 5\n");
  // The second rotation replaced the first one's file.
  EXPECT_EQ(read_file(dir / "dayweaver.log.1"),
            "INFO [dayweaver_lib] line 3\nINFO [dayweaver_lib] line 4\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "dayweaver.log.2"));
  EXPECT_EQ(kLogRotateBytes, 10u * 1024 * 1024);
}

TEST_F(FileLoggerTest, FailsWhenTheDirectoryIsAFile) {
  testing::write_file(tmp / "logs", "not a directory");
  EXPECT_FALSE(start_file_logger(tmp / "logs", parse_level_spec(nullptr)).ok());
}

}  // namespace
}  // namespace dw
