// The run routine end to end on the fake desktop, in a forked child (it never returns).

#include "app/run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::TempDir;

class RunTest : public ::testing::Test {
 protected:
  // One start: the quit is already requested, so the loop ends right after "ready".
  void start(std::vector<std::string> args, const char* level) {
    EXPECT_EXIT(
        {
          ::setenv("HOME", home.path().c_str(), 1);
          ::unsetenv("XDG_STATE_HOME");
          if (level) {
            ::setenv("DAYWEAVER_LOG", level, 1);
          } else {
            ::unsetenv("DAYWEAVER_LOG");
          }
          FakePlatform desktop(system_clock());
          desktop.set_app_data_dir(home / "data");
          desktop.request_exit(0);
          std::vector<char*> argv;
          for (auto& a : args) argv.push_back(a.data());
          run(desktop, static_cast<int>(argv.size()), argv.data());
        },
        ::testing::ExitedWithCode(0), "");
  }
  std::filesystem::path logs() const { return home / ".local/state/dayweaver"; }
  Json last_exit() const { return parse_json(read_file(logs() / "last-exit.json")).value(); }

  TempDir home;
};

TEST_F(RunTest, StartLogsThroughSetupAndRecordsTheQuit) {
  start({"dayweaver", "--minimized"}, nullptr);
  EXPECT_EQ(read_lines(logs() / "dayweaver.log"),
            (std::vector<std::string>{
                "INFO [dayweaver_lib] Dayweaver 启动，日志目录: " + logs().string() +
                    " start_minimized=true build_marker=chromium-ax-skip-v1 build_ts=0.1.70",
                "INFO [dayweaver_lib] 权限状态: accessibility=true",
                "INFO [dayweaver_lib] 启动参数生效: 主窗口已隐藏到托盘",
                "INFO [dayweaver_lib] Dayweaver 启动成功",
                "INFO [dayweaver_lib] 应用生命周期: ready",
                "INFO [dayweaver_lib] 应用生命周期: exit_requested code=Some(0)",
                "INFO [dayweaver_lib] 应用生命周期: exit",
            }));
  EXPECT_TRUE(std::filesystem::is_regular_file(home / "data/dayweaver.db"));
  EXPECT_EQ(last_exit().find("status")->as_string(), "normal_exit");
  EXPECT_EQ(last_exit().find("exit_code")->as_int(), 0);
  EXPECT_EQ(last_exit().find("detail")->as_string(), "exit_requested");
  auto history = read_lines(logs() / "exit-history.jsonl");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_NE(history[0].find(R"("status":"running")"), std::string::npos);
  EXPECT_NE(history[0].find(R"("detail":"application_started")"), std::string::npos);
}

TEST_F(RunTest, EachStartKeepsThePreviousLogAndAWarnLevelDropsTheStartLine) {
  start({"dayweaver"}, nullptr);
  start({"dayweaver"}, "warn");
  EXPECT_EQ(read_file(logs() / "dayweaver.log"), "");
  // The first start's lines, from its start line on.
  const auto previous = read_lines(logs() / "dayweaver.previous.log");
  ASSERT_FALSE(previous.empty());
  EXPECT_TRUE(previous.front().starts_with("INFO [dayweaver_lib] Dayweaver 启动，日志目录: "))
      << previous.front();
  EXPECT_EQ(read_lines(logs() / "exit-history.jsonl").size(), 4u);
}

TEST_F(RunTest, UnparsableLevelMeansInfoForEverything) {
  // Read part by part this would be "warn" and drop the start line.
  start({"dayweaver"}, "warn,dayweaver_lib=debgu");
  auto lines = read_lines(logs() / "dayweaver.log");
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines[0].find("start_minimized=false"), std::string::npos);
}

}  // namespace
}  // namespace dw
