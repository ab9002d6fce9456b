#pragma once
// The application state over an in-memory database (schema only: no preset rules, so a test's
// own rules are the only focus rules), the fake desktop and a clock that moves only when told.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "commands/app_state.h"
#include "commands/dispatch.h"
#include "core/manual_clock.h"
#include "core/task_runtime.h"
#include "platform/fake/fake_platform.h"
#include "storage/schema.h"
#include "support/sql.h"
#include "support/test_time.h"
#include "tracking/distraction_interception.h"

namespace dw::testing {

class FocusTest : public ::testing::Test, protected SqlHelpers {
 protected:
  FocusTest() : clock(at("2025-03-01T09:00:00Z")), platform(clock) {}

  void SetUp() override {
    db = Database::open(":memory:").value();
    ASSERT_TRUE(init_schema(*db, clock).ok());
    state = make_app_state(db, clock, platform, tasks);
  }

  Database& database() override { return *db; }

  Result<Json> call(std::string_view name, std::string_view args = "{}") {
    return dispatch(*state, name, args);
  }
  // The JSON text of a command's reply, or "err: <text>".
  std::string reply(std::string_view name, std::string_view args = "{}") {
    auto r = call(name, args);
    return r.ok() ? r->dump() : "err: " + r.error();
  }

  void add_rule(const char* id, const char* match_type, const char* pattern, bool allow) {
    exec(
        "INSERT INTO rules (rule_id, match_type, pattern, category_id, productivity_score, "
        "enabled, is_focus_whitelist) VALUES (?1, ?2, ?3, NULL, ?4, 1, ?5)",
        id, match_type, pattern, allow ? 1.0 : -1.0, allow);
  }
  void add_active_session(const char* id = "s1") {
    exec(
        "INSERT INTO focus_sessions (id, started_at, target_sec, status) "
        "VALUES (?1, '2025-03-01T08:50:00+00:00', 1500, 'active')",
        id);
  }

  // The tracker under its lock, as a command or the loop would hold it.
  FairLock<Tracker>::Guard tracker() { return state->tracker->lock(); }

  void set_current(const std::string& app_id, const std::string& display,
                   std::optional<std::string> domain = std::nullopt) {
    AppInfo app;
    app.app_id = app_id;
    app.process_name = app_id;
    app.display_name = display;
    app.url_domain = std::move(domain);
    tracker()->current_app = std::move(app);
  }

  // One interception step on a worker thread while this thread plays the main thread.
  void intercept() {
    std::atomic<bool> done{false};
    std::thread worker([&] {
      auto t = tracker();
      intercept_distraction(*t);
      done = true;
    });
    while (!done) {
      if (!platform.run_main_thread_once())
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    worker.join();
  }

  // The "call" names of what the desktop received since the last look; events with their name.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    const Json recorded = platform.take_recorded();
    for (const Json& call : recorded.as_array()) {
      std::string name = call.find("call")->as_string();
      if (name == "event") name += ":" + call.find("name")->as_string();
      out.push_back(name);
    }
    return out;
  }

  ManualClock clock;
  FakePlatform platform;
  TaskRuntime tasks;
  DatabasePtr db;
  std::shared_ptr<AppState> state;
};

}  // namespace dw::testing
