// Exit records: their file forms, the previous-run check and the one graceful exit per run.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "app/exit_status.h"
#include "app/exit_tracker.h"
#include "app/run_events.h"
#include "app/signal_safe.h"
#include "core/clock.h"
#include "core/json.h"
#include "platform/fake/fake_platform.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

using testing::read_file;
using testing::read_lines;
using testing::TempDir;
using testing::write_file;

ExitStatus sample() {
  ExitStatus s;
  s.status = "error_exit";
  s.pid = 4242;
  s.updated_at = "2025-03-01T08:15:30.123+00:00";
  s.started_at = std::nullopt;
  s.exit_code = 101;
  s.error_code = "PANIC";
  s.detail = "panicked at a.cpp:1:2:\n\"坏\"\ttab\x01";
  return s;
}

TEST(ExitStatusForm, PrettyAndCompact) {
  EXPECT_EQ(exit_status_pretty(sample()),
            "{\n"
            "  \"status\": \"error_exit\",\n"
            "  \"pid\": 4242,\n"
            "  \"updated_at\": \"2025-03-01T08:15:30.123+00:00\",\n"
            "  \"started_at\": null,\n"
            "  \"exit_code\": 101,\n"
            "  \"error_code\": \"PANIC\",\n"
            "  \"detail\": \"panicked at a.cpp:1:2:\\n\\\"坏\\\"\\ttab\\u0001\"\n"
            "}");
  EXPECT_EQ(exit_status_compact(sample()),
            "{\"status\":\"error_exit\",\"pid\":4242,\"updated_at\":\"2025-03-01T08:15:30.123+00:"
            "00\",\"started_at\":null,\"exit_code\":101,\"error_code\":\"PANIC\",\"detail\":"
            "\"panicked at a.cpp:1:2:\\n\\\"坏\\\"\\ttab\\u0001\"}");
}

TEST(ExitStatusForm, ReadsBackWhatItWrites) {
  auto back = parse_exit_status(exit_status_pretty(sample()) + "\n");
  ASSERT_TRUE(back);
  EXPECT_EQ(exit_status_compact(*back), exit_status_compact(sample()));
}

TEST(ExitStatusForm, ReaderAcceptsOnlyOneWholeRecord) {
  struct Case {
    const char* text;
    bool readable;
  };
  const Case cases[] = {
      {R"({"status":"running","pid":7,"updated_at":"t"})", true},
      {R"({"pid":7,"extra":[1,{"x":2}],"updated_at":"t","status":"running","extra":1})", true},
      {R"(["running",7,"t",null,null,null,null])", true},
      {R"(["running",7,"t",null,null,null])", false},
      {R"(["running",7,"t",null,null,null,null,null])", false},
      {R"({"status":"running","status":"running","pid":7,"updated_at":"t"})", false},
      {R"({"status":"running","pid":7,"updated_at":"t"} x)", false},
      {R"({"status":"running","pid":7,"updated_at":"t"}  )", true},
      {R"({"status":"running","pid":-7,"updated_at":"t"})", false},
      {R"({"status":"running","pid":7.5,"updated_at":"t"})", false},
      {R"({"status":"running","pid":4294967296,"updated_at":"t"})", false},
      {R"({"status":"running","pid":4294967295,"updated_at":"t"})", true},
      {R"({"status":"running","pid":7,"updated_at":"t","exit_code":2147483648})", false},
      {R"({"status":"running","pid":7,"updated_at":"t","exit_code":-2147483648})", true},
      {R"({"status":"running","pid":7,"updated_at":"t","detail":5})", false},
      {R"({"status":"running","pid":7})", false},
      {R"("running")", false},
      {"{\"status\":\"run\xff\",\"pid\":7,\"updated_at\":\"t\"}", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_exit_status(c.text).has_value(), c.readable) << c.text;
  }
}

TEST(ExitTimes, FractionDigitsAndPanicLogForm) {
  auto rfc = [](int64_t s, uint32_t ns) {
    sigsafe::FixedBuffer<64> b;
    sigsafe::append_rfc3339_utc(b, s, ns);
    return std::string(b.view());
  };
  EXPECT_EQ(rfc(1740816930, 0), "2025-03-01T08:15:30+00:00");
  EXPECT_EQ(rfc(1740816930, 123000000), "2025-03-01T08:15:30.123+00:00");
  EXPECT_EQ(rfc(1740816930, 123456000), "2025-03-01T08:15:30.123456+00:00");
  EXPECT_EQ(rfc(1740816930, 123456789), "2025-03-01T08:15:30.123456789+00:00");
  EXPECT_EQ(rfc(1740816930, 100), "2025-03-01T08:15:30.000000100+00:00");
  EXPECT_EQ(rfc(0, 0), "1970-01-01T00:00:00+00:00");
  EXPECT_EQ(rfc(951782400, 0), "2000-02-29T00:00:00+00:00");
  EXPECT_EQ(rfc(-1, 0), "1969-12-31T23:59:59+00:00");
  sigsafe::FixedBuffer<64> b;
  sigsafe::append_utc_seconds(b, 1740816930);
  EXPECT_EQ(b.view(), "2025-03-01T08:15:30Z");
  EXPECT_TRUE(std::regex_match(exit_time_now(),
                               std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3,9})?\+00:00)")));
}

Json read_json(const std::filesystem::path& p) {
  auto parsed = parse_json(read_file(p));
  EXPECT_TRUE(parsed.ok()) << p;
  return parsed.ok() ? *parsed : Json();
}

TEST(PreviousRun, KilledRunIsRecordedAsInterruptedBeforeTheNewRun) {
  TempDir dir;
  write_file(
      dir / "last-exit.json",
      R"({"status":"running","pid":77,"updated_at":"x","started_at":"2025-01-01T00:00:00+00:00"})");
  check_previous_run(dir.path());
  ExitTracker tracker(dir.path(), "2025-03-01T09:00:00+00:00", 88);
  {
    auto held = tracker.lock();
    write_exit_status(dir.path(), running_status(tracker));
  }
  auto history = read_lines(dir / "exit-history.jsonl");
  ASSERT_EQ(history.size(), 2u);
  Json interrupted = *parse_json(history[0]);
  EXPECT_EQ(interrupted.find("status")->as_string(), "error_exit");
  EXPECT_EQ(interrupted.find("pid")->as_int(), 77);
  EXPECT_EQ(interrupted.find("started_at")->as_string(), "2025-01-01T00:00:00+00:00");
  EXPECT_TRUE(interrupted.find("exit_code")->is_null());
  EXPECT_EQ(interrupted.find("error_code")->as_string(), "PREVIOUS_RUN_INTERRUPTED");
  EXPECT_EQ(interrupted.find("detail")->as_string(),
            "Previous run did not record a graceful shutdown. The process may have crashed or "
            "been terminated externally.");
  Json running = read_json(dir / "last-exit.json");
  EXPECT_EQ(*parse_json(history[1]), running);
  EXPECT_EQ(running.find("status")->as_string(), "running");
  EXPECT_EQ(running.find("pid")->as_int(), 88);
  EXPECT_EQ(running.find("started_at")->as_string(), "2025-03-01T09:00:00+00:00");
  EXPECT_EQ(running.find("detail")->as_string(), "application_started");
  EXPECT_EQ(read_file(dir / "last-exit.json").back(), '\n');
  EXPECT_FALSE(std::filesystem::exists(dir / "last-exit.json.tmp"));
}

TEST(PreviousRun, RecordWithoutStartGivesNullStart) {
  TempDir dir;
  write_file(dir / "last-exit.json", R"(["running",5,"x",null,null,null,null])");
  check_previous_run(dir.path());
  Json last = read_json(dir / "last-exit.json");
  EXPECT_EQ(last.find("error_code")->as_string(), "PREVIOUS_RUN_INTERRUPTED");
  EXPECT_TRUE(last.find("started_at")->is_null());
}

TEST(PreviousRun, NothingIsWrittenForOtherOrUnreadableRecords) {
  for (const char* text :
       {R"({"status":"normal_exit","pid":5,"updated_at":"x"})",
        R"({"status":"running","pid":5,"pid":6,"updated_at":"x"})",
        R"({"status":"running","pid":5,"updated_at":"x"}garbage)", "{\"status\":\"runn"}) {
    TempDir dir;
    write_file(dir / "last-exit.json", text);
    check_previous_run(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir / "exit-history.jsonl")) << text;
    EXPECT_EQ(read_file(dir / "last-exit.json"), text);
  }
  TempDir empty;
  check_previous_run(empty.path());
  EXPECT_TRUE(std::filesystem::is_empty(empty.path()));
}

class GracefulExitTest : public ::testing::Test {
 protected:
  TempDir dir;
  ExitTracker tracker{dir.path(), "2025-03-01T09:00:00+00:00", 99};
  FakePlatform desktop{system_clock()};

  std::vector<std::string> history() { return read_lines(dir / "exit-history.jsonl"); }
  Json last() { return read_json(dir / "last-exit.json"); }
};

TEST_F(GracefulExitTest, ExitRequestThenExitWritesOneRecord) {
  handle_run_event(desktop, &tracker, ExitRequestedEvent{3});
  handle_run_event(desktop, &tracker, ExitEvent{});
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(last().find("status")->as_string(), "normal_exit");
  EXPECT_EQ(last().find("exit_code")->as_int(), 3);
  EXPECT_EQ(last().find("detail")->as_string(), "exit_requested");
  EXPECT_EQ(last().find("started_at")->as_string(), "2025-03-01T09:00:00+00:00");
  EXPECT_TRUE(last().find("error_code")->is_null());
}

TEST_F(GracefulExitTest, RequestWithoutCodeRecordsNull) {
  handle_run_event(desktop, &tracker, ExitRequestedEvent{std::nullopt});
  EXPECT_TRUE(last().find("exit_code")->is_null());
}

TEST_F(GracefulExitTest, ExitAloneRecordsCodeZero) {
  handle_run_event(desktop, &tracker, ExitEvent{});
  handle_run_event(desktop, &tracker, ExitEvent{});
  ASSERT_EQ(history().size(), 1u);
  EXPECT_EQ(last().find("exit_code")->as_int(), 0);
  EXPECT_EQ(last().find("detail")->as_string(), "exit_event");
}

TEST_F(GracefulExitTest, AFailedWriteStillFinalizes) {
  testing::write_file(dir / "blocker", "");
  ExitTracker unwritable(dir / "blocker" / "logs", "t", 1);
  {
    auto held = unwritable.lock();
    record_graceful_exit(held, 0, "exit_event");
    EXPECT_TRUE(held.finalized());
  }
}

}  // namespace
}  // namespace dw
