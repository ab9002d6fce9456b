// The panic handler, exercised in forked children: each panics and must die by SIGABRT after
// leaving its records behind.

#include "core/panic.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <stdexcept>
#include <thread>

#include "app/exit_tracker.h"
#include "app/logger.h"
#include "app/panic_handler.h"
#include "core/json.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::TempDir;

TEST(PanicMessage, PlaceThenTextWhenThereIsOne) {
  EXPECT_EQ(compose_panic_message({"src/a.cpp", 12, 5}, "broken"),
            "panicked at src/a.cpp:12:5:\nbroken");
  EXPECT_EQ(compose_panic_message({"src/a.cpp", 12, 5}, std::nullopt),
            "panicked at src/a.cpp:12:5");
}

TEST(PanicMessage, WithoutHandlerGoesToStderrAndAborts) {
  EXPECT_EXIT(panic("plain failure"), ::testing::KilledBySignal(SIGABRT), "plain failure");
}

class PanicHandlerTest : public ::testing::Test {
 protected:
  // In the child: the file logger, the tracker and the handler, as the run routine sets them.
  std::shared_ptr<ExitTracker> install() {
    if (!start_file_logger(dir.path(), parse_level_spec(nullptr)).ok()) std::abort();
    auto tracker = std::make_shared<ExitTracker>(dir.path(), "2025-03-01T09:00:00+00:00",
                                                 static_cast<uint32_t>(::getpid()));
    install_panic_handler({dir.path(), tracker, dir / "dayweaver.log"});
    return tracker;
  }
  Json last_exit() {
    auto parsed = parse_json(read_file(dir / "last-exit.json"));
    return parsed.ok() ? *parsed : Json();
  }
  std::string panic_log() { return read_file(dir / "panic.log"); }

  TempDir dir;
};

const std::string kStamp = R"(\[\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ\] PANIC: )";

TEST_F(PanicHandlerTest, PanicLeavesErrorExitAndPanicLogLine) {
  EXPECT_EXIT(
      {
        install();
        panic("boom");
      },
      ::testing::KilledBySignal(SIGABRT), "");
  Json last = last_exit();
  ASSERT_TRUE(last.is_object()) << read_file(dir / "last-exit.json");
  EXPECT_EQ(last.find("status")->as_string(), "error_exit");
  EXPECT_EQ(last.find("exit_code")->as_int(), 101);
  EXPECT_EQ(last.find("error_code")->as_string(), "PANIC");
  EXPECT_EQ(last.find("started_at")->as_string(), "2025-03-01T09:00:00+00:00");
  const std::string detail = last.find("detail")->as_string();
  EXPECT_TRUE(
      std::regex_match(detail, std::regex(R"(panicked at .*panic_test\.cpp:\d+:\d+:\nboom)")))
      << detail;
  EXPECT_EQ(read_lines(dir / "exit-history.jsonl").size(), 1u);
  EXPECT_TRUE(
      std::regex_match(panic_log(), std::regex(kStamp + "panicked at .*:\\d+:\\d+:\nboom\n")))
      << panic_log();
  EXPECT_NE(read_file(dir / "dayweaver.log").find("ERROR [dayweaver_lib] [PANIC] " + detail),
            std::string::npos);
}

TEST_F(PanicHandlerTest, PanicAfterNormalExitOnlyAddsToPanicLog) {
  EXPECT_EXIT(
      {
        auto tracker = install();
        {
          auto held = tracker->lock();
          record_graceful_exit(held, 0, "exit_requested");
        }
        panic("late");
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(last_exit().find("status")->as_string(), "normal_exit");
  EXPECT_EQ(read_lines(dir / "exit-history.jsonl").size(), 1u);
  EXPECT_TRUE(std::regex_match(panic_log(), std::regex(kStamp + "panicked at .*\nlate\n")));
}

TEST_F(PanicHandlerTest, PanicWhileThisThreadHoldsTheTrackerDoesNotDeadlock) {
  EXPECT_EXIT(
      {
        auto tracker = install();
        auto held = tracker->lock();
        panic("inside");
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(last_exit().find("status")->as_string(), "error_exit");
}

TEST_F(PanicHandlerTest, SegfaultIsRecordedAsAPanic) {
  EXPECT_EXIT(
      {
        install();
        volatile int* nowhere = nullptr;
        *nowhere = 1;
      },
      ::testing::KilledBySignal(SIGABRT), "fatal signal SIGSEGV");
  EXPECT_EQ(last_exit().find("status")->as_string(), "error_exit");
  EXPECT_EQ(last_exit().find("detail")->as_string(),
            "panicked at <unknown>:0:0:\nfatal signal SIGSEGV");
  EXPECT_TRUE(std::regex_match(
      panic_log(), std::regex(kStamp + "panicked at <unknown>:0:0:\nfatal signal SIGSEGV\n")));
  EXPECT_NE(
      read_file(dir / "dayweaver.log")
          .find("ERROR [dayweaver_lib] [PANIC] panicked at <unknown>:0:0:\nfatal signal SIGSEGV"),
      std::string::npos);
}

TEST_F(PanicHandlerTest, TwoPanickingThreadsWriteOneMarkerAndTwoLogEntries) {
  EXPECT_EXIT(
      {
        auto tracker = install();
        auto held = tracker->lock();  // both panics queue behind this
        std::thread first([] { panic("one"); });
        std::thread second([] { panic("two"); });
        // A panic logs its line before it waits for the tracker: both are queued once both
        // lines are in.
        const std::string log = (dir / "dayweaver.log").string();
        for (int tries = 0; tries < 3000; ++tries) {
          const std::string text = read_file(log);
          if (text.find(":\none\n") != std::string::npos &&
              text.find(":\ntwo\n") != std::string::npos) {
            break;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        { auto release = std::move(held); }
        first.join();
        second.join();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(read_lines(dir / "exit-history.jsonl").size(), 1u);
  const std::string log = panic_log();
  EXPECT_NE(log.find("\none\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\ntwo\n"), std::string::npos) << log;
}

TEST_F(PanicHandlerTest, UncaughtExceptionIsAPanic) {
  EXPECT_EXIT(
      {
        install();
        std::thread([] { throw std::runtime_error("bad thing"); }).join();
      },
      ::testing::KilledBySignal(SIGABRT), "");
  EXPECT_EQ(last_exit().find("detail")->as_string(),
            "panicked at <unknown>:0:0:\nuncaught exception: bad thing");
}

}  // namespace
}  // namespace dw
