#pragma once
// The whole application on the fake desktop with a pinned clock, for tracking-loop and command
// tests: the test scripts the desktop, starts tracking through the commands, moves time and reads
// the rows the passes wrote.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/fake/headless_app.h"
#include "storage/statement.h"
#include "support/log_capture.h"
#include "support/sql.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw::testing {

class LoopTest : public ::testing::Test, protected SqlHelpers {
 protected:
  // Day of the short times in event_lines().
  static constexpr const char* kDay = "2025-03-01";

  void SetUp() override { start_app("UTC", at("2025-03-01T09:00:00Z")); }

  void start_app(const char* zone, DateTime start, bool automatic_start = false) {
    app_.reset();
    zone_.reset();
    zone_.emplace(zone);
    HeadlessApp::Options options;
    options.data_dir = dir_.path() / "data";
    options.start = start;
    if (!automatic_start) {
      // The tests start tracking themselves.
      options.services.start_tracker = [](Tracker&) {};
      options.services.spawn_tracking_loop = [](AppState&) {};
    }
    auto started = HeadlessApp::start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error();
    app_ = std::move(*started);
    app_->pin(start);
  }

  void TearDown() override {
    app_.reset();
    zone_.reset();
  }

  HeadlessApp& app() { return *app_; }
  Database& database() override { return *app_->state().db; }
  FakePlatform& desktop() { return app_->platform(); }

  Result<Json> call(std::string_view name, std::string_view args = "{}") {
    auto reply = app_->call(name, args);
    app_->settle();
    return reply;
  }
  std::string call_text(std::string_view name, std::string_view args = "{}") {
    auto reply = call(name, args);
    return reply.ok() ? reply->dump() : "error: " + reply.error();
  }
  void start_tracking() {
    auto reply = call("start_tracking");
    ASSERT_TRUE(reply.ok()) << reply.error();
  }

  void front(const std::string& name, int32_t pid = 42) {
    FrontApp app;
    app.name = name;
    app.bundle_id = "id." + name;
    app.pid = pid;
    desktop().set_front_app(app);
  }
  void no_front() { desktop().set_front_app(std::nullopt); }
  void page(const std::string& url, const std::string& title) {
    desktop().set_browser_page(BrowserPage{url, title});
  }
  void idle(uint64_t seconds) { desktop().set_idle_seconds(seconds); }

  // Runs the passes due in the next `seconds`.
  void advance(double seconds) {
    app_->advance(std::chrono::nanoseconds(static_cast<int64_t>(seconds * 1e9)));
  }
  // Jumps there at once: a sleeping loop wakes a single time (a pass held up for that long).
  void jump_to(const char* when) { app_->pin(at(when)); }

  void settings(const std::string& changes) {
    std::string base =
        R"("recordWindowTitle":true,"autoStart":true,"showTrayIcon":true,"focusStrictness":"notify")";
    auto reply = call("update_settings", R"({"settings":{)" + base + "," + changes + "}}");
    ASSERT_TRUE(reply.ok()) << reply.error();
  }

  // "app start..end active|idle domain title", times as HH:MM:SS on kDay, else in full.
  std::vector<std::string> event_lines() {
    std::vector<std::string> lines;
    auto conn = app_->state().db->lock();
    auto rows = query_all(conn,
                          "SELECT app_id, ts_start, ts_end, idle, COALESCE(url_domain, '-'), "
                          "COALESCE(page_title, '-') FROM activity_events ORDER BY ts_start, rowid",
                          [](const Row& r) -> Result<std::string> {
                            auto short_time = [](std::string t) {
                              if (t.ends_with("+00:00")) t.resize(t.size() - 6);
                              if (t.starts_with(std::string(kDay) + "T")) t = t.substr(11);
                              return t;
                            };
                            return r.text(0).value() + " " + short_time(r.text(1).value()) + ".." +
                                   short_time(r.text(2).value()) + " " +
                                   (r.i64(3).value() ? "idle" : "active") + " " +
                                   r.text(4).value() + " " + r.text(5).value();
                          });
    EXPECT_TRUE(rows.ok()) << rows.error();
    return rows.value_or(std::vector<std::string>{});
  }

  // Reads the tracker between passes.
  template <class F>
  auto with_tracker(F f) {
    auto tracker = app_->state().tracker->lock();
    return f(*tracker);
  }

  TempDir dir_;

 private:
  std::optional<ScopedZone> zone_;
  std::unique_ptr<HeadlessApp> app_;
};

}  // namespace dw::testing
