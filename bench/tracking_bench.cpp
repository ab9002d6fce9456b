// One tracking pass on a desktop whose main thread answers at once, over an in-memory database:
// a pass that changes nothing (the common case, every two seconds all day), a pass that opens an
// event, and the probes alone, so the loop's own cost can be told from the desktop's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/clock.h"
#include "platform/fake/fake_platform.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "tracking/front_app_probe.h"
#include "tracking/idle_probe.h"
#include "tracking/tracker.h"
#include "tracking/tracking_pass.h"

namespace dw {
namespace {

// The fake desktop, with main-thread work done on the spot instead of queued.
class InlineDesktop final : public Platform, public MainThread {
 public:
  explicit InlineDesktop(Clock& clock) : fake(clock) {}

  Result<void> post(std::function<void()> work) override {
    work();
    return ok();
  }
  MainThread& main_thread() override { return *this; }
  Shell& shell() override { return fake.shell(); }
  Windows& windows() override { return fake.windows(); }
  Tray& tray() override { return fake.tray(); }
  GlobalShortcuts& shortcuts() override { return fake.shortcuts(); }
  FrontApps& front_apps() override { return fake.front_apps(); }
  BrowserPages& browser_pages() override { return fake.browser_pages(); }
  IdleTime& idle_time() override { return fake.idle_time(); }
  Accessibility& accessibility() override { return fake.accessibility(); }
  Notifications& notifications() override { return fake.notifications(); }
  Autostart& autostart() override { return fake.autostart(); }
  Opener& opener() override { return fake.opener(); }
  AppIcons& app_icons() override { return fake.app_icons(); }
  Paths& paths() override { return fake.paths(); }

  FakePlatform fake;
};

FrontApp front(const char* name) {
  FrontApp app;
  app.name = name;
  app.bundle_id = std::string("id.") + name;
  app.pid = 42;
  return app;
}

struct Bench {
  Bench() : desktop(system_clock()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    auto opened = Database::open(":memory:");
    if (!opened.ok() || !init_schema(**opened, system_clock()).ok() ||
        !seed_defaults(**opened).ok()) {
      std::abort();
    }
    tracker.platform = &desktop;
    tracker.clock = &system_clock();
    tracker.app_data_dir = dir;
    tracker.db = *opened;
    tracker.running = true;
    desktop.fake.set_browser_page(BrowserPage{"https://github.com/a/b", "Pull request - Safari"});
    desktop.fake.set_app_icon("Safari", {0x89, 'P', 'N', 'G'});
    desktop.fake.set_app_icon("Terminal", {0x89, 'P', 'N', 'G'});
  }
  ~Bench() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  InlineDesktop desktop;
  std::filesystem::path dir;
  Tracker tracker;
};

void BM_TrackingPass_Unchanged(benchmark::State& state, const char* app) {
  Bench b;
  b.desktop.fake.set_front_app(front(app));
  run_tracking_pass(b.tracker);  // opens the event the passes below extend
  for (auto _ : state) run_tracking_pass(b.tracker);
}
BENCHMARK_CAPTURE(BM_TrackingPass_Unchanged, App, "Terminal");
BENCHMARK_CAPTURE(BM_TrackingPass_Unchanged, Browser, "Safari");

void BM_TrackingPass_OpensEvent(benchmark::State& state) {
  Bench b;
  const FrontApp apps[2] = {front("Terminal"), front("Editor")};
  b.desktop.fake.set_app_icon("Editor", {0x89, 'P', 'N', 'G'});
  size_t i = 0;
  for (auto _ : state) {
    b.desktop.fake.set_front_app(apps[i++ & 1]);
    run_tracking_pass(b.tracker);
  }
}
BENCHMARK(BM_TrackingPass_OpensEvent);

void BM_TrackingProbes(benchmark::State& state, const char* app) {
  Bench b;
  b.desktop.fake.set_front_app(front(app));
  for (auto _ : state) {
    benchmark::DoNotOptimize(get_active_window(b.tracker));
    benchmark::DoNotOptimize(get_idle_seconds(b.desktop, system_clock()));
  }
}
BENCHMARK_CAPTURE(BM_TrackingProbes, App, "Terminal");
BENCHMARK_CAPTURE(BM_TrackingProbes, Browser, "Safari");

}  // namespace
}  // namespace dw
