// The command dispatcher: the name match, the shell's error texts, argument reading, log_frontend
// and the task per command.

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "commands/command_names.h"
#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "commands/log_frontend.h"
#include "platform/fake/headless_app.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace dw {
namespace {

TEST(CommandNames, EveryNameAndNothingElse) {
  std::set<std::string_view> names(command_names().begin(), command_names().end());
  ASSERT_EQ(names.size(), 112u);
  size_t shortest = 99, longest = 0;
  for (std::string_view name : command_names()) {
    auto index = command_index(name);
    ASSERT_TRUE(index) << name;
    EXPECT_EQ(command_names()[*index], name);
    shortest = std::min(shortest, name.size());
    longest = std::max(longest, name.size());
    // One byte off is another name or none.
    std::string changed(name);
    changed.back() = changed.back() == 'x' ? 'y' : 'x';
    if (!names.count(changed)) {
      EXPECT_FALSE(command_index(changed)) << changed;
    }
  }
  EXPECT_EQ(shortest, 8u);  // add_rule
  EXPECT_EQ(longest, 32u);  // request_accessibility_permission
  for (std::string_view other : std::initializer_list<std::string_view>{
           "", "Log_frontend", "log_frontend ", " log_frontend", "LOG_FRONTEND", "log_frontend\n",
           "add_rul", "request_accessibility_permissions", std::string_view("add_rule\0", 9)}) {
    EXPECT_FALSE(command_index(other)) << other;
  }
}

class DispatcherTest : public ::testing::Test {
 protected:
  DispatcherTest() {
    HeadlessApp::Options options;
    options.data_dir = dir / "data";
    app = std::move(HeadlessApp::start(std::move(options)).value());
  }

  Result<Json> call(std::string_view name, std::string_view args) {
    return dispatch(app->state(), name, args);
  }
  static std::string text(const Result<Json>& r) { return r.ok() ? r->dump() : "ERR " + r.error(); }

  testing::TempDir dir;
  testing::LogCapture log{"trace"};
  std::unique_ptr<HeadlessApp> app;
};

TEST_F(DispatcherTest, NamesThatAreNoCommandsAreNotFound) {
  EXPECT_EQ(text(call("Log_frontend", "{}")), "ERR Command Log_frontend not found");
  EXPECT_EQ(text(call("log_frontend ", "{}")), "ERR Command log_frontend  not found");
  EXPECT_EQ(text(call("nope", "{}")), "ERR Command nope not found");
}

TEST_F(DispatcherTest, ListedNameWithoutARouteIsNotFound) {
  CommandTable table;
  table.add("log_frontend", log_frontend);
  EXPECT_EQ(text(dispatch(table, app->state(), "get_settings", "{}")),
            "ERR Command get_settings not found");
  EXPECT_EQ(text(dispatch(table, app->state(), "log_frontend", R"({"scope":"s","message":"m"})")),
            "null");
}

TEST_F(DispatcherTest, ArgumentsThatCannotBeRead) {
  const size_t lines_before = log.lines().size();
  EXPECT_EQ(text(call("log_frontend", R"({"scope":"ui"})")),
            "ERR invalid args `message` for command `log_frontend`: command log_frontend missing "
            "required key message");
  EXPECT_EQ(text(call("log_frontend", R"({"message":"m"})")),
            "ERR invalid args `scope` for command `log_frontend`: command log_frontend missing "
            "required key scope");
  EXPECT_EQ(text(call("log_frontend", R"({"scope":5,"message":"m"})")),
            "ERR invalid args `scope` for command `log_frontend`: invalid type: integer `5`, "
            "expected a string");
  EXPECT_EQ(text(call("log_frontend", R"([])")),
            "ERR invalid args `scope` for command `log_frontend`: command log_frontend missing "
            "required key scope");
  auto not_json = call("log_frontend", "{\"scope\":");
  ASSERT_FALSE(not_json.ok());
  EXPECT_EQ(not_json.error().rfind("invalid args for command `log_frontend`: ", 0), 0u)
      << not_json.error();
  EXPECT_EQ(log.lines().size(), lines_before);
}

TEST_F(DispatcherTest, RepeatedArgumentKeyLastOneCounts) {
  EXPECT_EQ(text(call("log_frontend", R"({"scope":"  ","scope":"a","message":"m"})")), "null");
  EXPECT_TRUE(log.has("INFO [dayweaver_lib::commands] [a] m"));
}

TEST_F(DispatcherTest, LogFrontendLevelsAndLines) {
  struct Case {
    const char* args;
    const char* line;  // null: nothing logged
    const char* reply;
  };
  const Case cases[] = {
      {R"({"scope":"ui","message":"hello"})", "INFO [dayweaver_lib::commands] [ui] hello", "null"},
      {R"({"scope":" \tui\u3000","message":"\u00a0hello\n"})",
       "INFO [dayweaver_lib::commands] [ui] hello", "null"},
      {R"({"scope":"ui","message":"m","meta":null})", "INFO [dayweaver_lib::commands] [ui] m",
       "null"},
      {R"({"scope":"ui","message":"m","meta":{"errorCode":"E1","b":[{"d":1,"c":2}],"a":null}})",
       R"(ERROR [dayweaver_lib::commands] [ui] m {"a":null,"b":[{"c":2,"d":1}],"errorCode":"E1"})",
       "null"},
      {R"({"scope":"ui","message":"m","meta":{"errorCode":404}})",
       R"(INFO [dayweaver_lib::commands] [ui] m {"errorCode":404})", "null"},
      {R"({"scope":"ui","message":"m","meta":{"errorCode":1,"errorCode":"late"}})",
       R"(ERROR [dayweaver_lib::commands] [ui] m {"errorCode":"late"})", "null"},
      {R"({"scope":"ui","message":"m","meta":"errorCode"})",
       R"(INFO [dayweaver_lib::commands] [ui] m "errorCode")", "null"},
      {R"({"scope":"net-error","message":"m"})", "ERROR [dayweaver_lib::commands] [net-error] m",
       "null"},
      {R"({"scope":"Error","message":"m"})", "INFO [dayweaver_lib::commands] [Error] m", "null"},
      {R"({"scope":"   ","message":"m"})", nullptr, "ERR log_message_invalid"},
      {R"({"scope":"ui","message":"\u2003"})", nullptr, "ERR log_message_invalid"},
  };
  for (const Case& c : cases) {
    testing::LogCapture fresh{"trace"};
    EXPECT_EQ(text(call("log_frontend", c.args)), c.reply) << c.args;
    auto lines = fresh.lines();
    if (c.line) {
      ASSERT_EQ(lines.size(), 1u) << c.args;
      EXPECT_EQ(lines[0], c.line);
    } else {
      EXPECT_TRUE(lines.empty()) << c.args;
    }
  }
}

TEST_F(DispatcherTest, LogFrontendRespectsTheLevel) {
  testing::LogCapture warn_only{"warn"};
  EXPECT_EQ(text(call("log_frontend", R"({"scope":"ui","message":"m"})")), "null");
  EXPECT_EQ(text(call("log_frontend", R"({"scope":"ui-error","message":"m"})")), "null");
  EXPECT_EQ(warn_only.lines(),
            std::vector<std::string>{"ERROR [dayweaver_lib::commands] [ui-error] m"});
}

// A table whose commands the test controls, under real names.
class AsyncDispatchTest : public DispatcherTest {
 protected:
  struct Answer {
    std::promise<Result<Json>> promise;
    std::future<Result<Json>> future = promise.get_future();
    std::thread::id answered_on;
  };
  std::shared_ptr<Answer> send(std::string name, std::string args = "{}") {
    auto answer = std::make_shared<Answer>();
    dispatch_async(table, app->state(), CommandCall{name, args, [answer](Result<Json> r) {
                                                      answer->answered_on =
                                                          std::this_thread::get_id();
                                                      answer->promise.set_value(std::move(r));
                                                    }});
    return answer;
  }
  CommandTable table;
};

TEST_F(AsyncDispatchTest, LogFrontendAnswersAtOnceOnTheCallingThread) {
  table.add("log_frontend", log_frontend);
  auto a = send("log_frontend", R"({"scope":"s","message":"m"})");
  ASSERT_EQ(a->future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(a->answered_on, std::this_thread::get_id());
  auto missing = send("get_settings");
  ASSERT_EQ(missing->future.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(text(missing->future.get()), "ERR Command get_settings not found");
}

TEST_F(AsyncDispatchTest, CommandBlockedOnTheTrackerDoesNotHoldUpOthers) {
  table.add("start_tracking", [](AppState& s, const CommandArgs&) -> Result<Json> {
    auto tracker = s.tracker->lock();
    return Json(tracker->running);
  });
  table.add("get_settings",
            [](AppState&, const CommandArgs&) -> Result<Json> { return Json("settings"); });
  auto held = app->state().tracker->lock();
  auto blocked = send("start_tracking");
  auto other = send("get_settings");
  ASSERT_EQ(other->future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(text(other->future.get()), "\"settings\"");
  EXPECT_NE(other->answered_on, std::this_thread::get_id());
  EXPECT_EQ(blocked->future.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  { auto release = std::move(held); }
  ASSERT_EQ(blocked->future.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(text(blocked->future.get()), "false");
}

}  // namespace
}  // namespace dw
