// The command driver on a pinned clock: tracking passes per second of wall time while a whole
// day is advanced in one step, over a database file as the program keeps it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/datetime.h"
#include "platform/fake/headless_app.h"

namespace dw {
namespace {

void BM_DriverDayOfTracking(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dw-bench-XXXXXX").string();
  const std::filesystem::path dir = ::mkdtemp(pattern.data());
  int64_t passes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    HeadlessApp::Options options;
    options.data_dir = dir;
    auto app = HeadlessApp::start(std::move(options));
    if (!app.ok()) {
      state.SkipWithError(app.error().c_str());
      break;
    }
    (*app)->pin(*parse_rfc3339("2025-03-03T00:00:00Z"));
    FrontApp front;
    front.name = "Editor";
    front.bundle_id = "id.editor";
    front.pid = 42;
    (*app)->platform().set_front_app(front);
    auto started = (*app)->call("start_tracking", "{}");
    if (!started.ok()) {
      state.SkipWithError(started.error().c_str());
      break;
    }
    state.ResumeTiming();
    (*app)->advance(std::chrono::hours(24));
    state.PauseTiming();
    passes += 86'400 / 2;
    app->reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  state.counters["passes_per_s"] =
      benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DriverDayOfTracking)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace dw
