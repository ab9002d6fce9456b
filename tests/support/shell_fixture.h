#pragma once
// The whole application on the fake desktop with the tray built, a pinned clock and the setup's
// own desktop calls already taken: for the tray, shortcut and shell-command tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fake/headless_app.h"
#include "support/temp_dir.h"
#include "support/test_time.h"

namespace dw::testing {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override { start(); }
  void TearDown() override { app_.reset(); }

  void start(StartupServices services = default_startup_services()) {
    app_.reset();
    HeadlessApp::Options options;
    options.data_dir = dir_.path() / "data";
    options.start = at("2025-03-01T09:00:00Z");
    options.services = std::move(services);
    // Tracking plays no part here.
    options.services.start_tracker = [](Tracker&) {};
    options.services.spawn_tracking_loop = [](AppState&) {};
    auto started = HeadlessApp::start(std::move(options));
    ASSERT_TRUE(started.ok()) << started.error();
    app_ = std::move(*started);
    app_->pin(at("2025-03-01T09:00:00Z"));
    app_->settle();
    desktop().take_recorded();
  }

  HeadlessApp& app() { return *app_; }
  FakePlatform& desktop() { return app_->platform(); }
  AppState& state() { return app_->state(); }

  std::string call(std::string_view name, std::string_view args = "{}") {
    auto reply = app_->call(name, args);
    app_->settle();
    return reply.ok() ? reply->dump() : "error: " + reply.error();
  }
  void advance(int seconds) { app_->advance(std::chrono::seconds(seconds)); }

  // The recorded calls since the last look, each as compact JSON.
  std::vector<std::string> recorded() {
    app_->settle();
    std::vector<std::string> out;
    const Json calls = desktop().take_recorded();
    for (const Json& call : calls.as_array()) out.push_back(call.dump());
    return out;
  }
  // The menu as "id=text" in its order.
  std::vector<std::string> menu() {
    std::vector<std::string> out;
    for (const TrayMenuItem& item : desktop().tray_items())
      out.push_back(item.id + "=" + item.text);
    return out;
  }

  TempDir dir_;

 private:
  std::unique_ptr<HeadlessApp> app_;
};

}  // namespace dw::testing
