// Commands whose cost could grow with the history, on files of two and ten years of synthetic
// history (bench/history_file.h), through the application as it starts: the setup routine over a
// private copy of the file, then the commands as the page calls them, answered as the page
// receives them. Besides time: the reply's size, the peak memory it took, and the longest wait
// of a would-be writer for the database while the command ran.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "commands/reply_text.h"
#include "core/json.h"
#include "history_file.h"
#include "measure.h"
#include "platform/fake/headless_app.h"
#include "restore_argument.h"
#include "storage/event_totals.h"
#include "synthetic_history.h"

namespace dw {
namespace {

constexpr double kMiB = 1024.0 * 1024.0;

struct Running {
  explicit Running(int years) : copy(bench::years_of_history(years)) {
    HeadlessApp::Options options;
    options.data_dir = copy.dir();
    auto started = HeadlessApp::start(std::move(options));
    if (!started.ok()) std::abort();
    app = std::move(*started);
  }
  bench::HistoryCopy copy;
  std::unique_ptr<HeadlessApp> app;
};

std::string answer(benchmark::State& state, HeadlessApp& app, const char* name,
                   const std::string& args) {
  auto result = app.call(name, args);
  if (!result.ok()) state.SkipWithError(result.error().c_str());
  return reply_text(std::move(result));
}

std::string since_days_before_end(int days) {
  return R"({"since":")" + to_stored_text(bench::kHistoryEnd.plus_seconds(-days * 86400)) + "\"}";
}

void BM_Scale_EventsSince30Days(benchmark::State& state) {
  Running run(static_cast<int>(state.range(0)));
  const std::string args = since_days_before_end(30);
  size_t bytes = answer(state, *run.app, "get_events_since", args).size();
  for (auto _ : state) {
    benchmark::DoNotOptimize(answer(state, *run.app, "get_events_since", args));
  }
  state.counters["reply_MiB"] = static_cast<double>(bytes) / kMiB;
}
BENCHMARK(BM_Scale_EventsSince30Days)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// The whole history, read once per run; the peak is the resident high-water mark above what the
// process held before the call.
void BM_Scale_EventsSinceAll(benchmark::State& state) {
  Running run(static_cast<int>(state.range(0)));
  size_t bytes = 0;
  int64_t peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench::reset_peak_memory();
    const int64_t before = bench::resident_bytes();
    state.ResumeTiming();
    {
      std::string text = answer(state, *run.app, "get_events_since", "{}");
      bytes = text.size();
    }
    state.PauseTiming();
    peak = std::max(peak, bench::resident_bytes("VmHWM") - before);
    state.ResumeTiming();
  }
  state.counters["reply_MiB"] = static_cast<double>(bytes) / kMiB;
  state.counters["peak_MiB"] = static_cast<double>(peak) / kMiB;
  state.counters["peak_per_reply"] = bytes ? static_cast<double>(peak) / bytes : 0;
}
BENCHMARK(BM_Scale_EventsSinceAll)
    ->Arg(2)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// 100,000 new events into the file that already holds the history, with a writer waiting.
void BM_Scale_Import100kEvents(benchmark::State& state) {
  const std::string& args = bench::restore_argument_100k_events();
  double longest_wait = 0;
  int64_t kept = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Running>(static_cast<int>(state.range(0)));
    run->app->state().db->background().wait();  // as long after a start
    const int64_t before = bench::resident_bytes();
    bench::LockWatch watch(*run->app->state().db);
    state.ResumeTiming();
    benchmark::DoNotOptimize(answer(state, *run->app, "import_restore_data", args));
    state.PauseTiming();
    longest_wait = std::max(longest_wait, watch.longest_ms());
    run->app->state().db->background().wait();
    kept = std::max(kept, bench::resident_bytes() - before);
    run.reset();
    state.ResumeTiming();
  }
  state.counters["longest_lock_wait_ms"] = longest_wait;
  state.counters["kept_after_MiB"] = static_cast<double>(kept) / kMiB;
}
BENCHMARK(BM_Scale_Import100kEvents)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Repeated calls of a command once the program has run a while.
void steady(benchmark::State& state, const char* name) {
  Running run(static_cast<int>(state.range(0)));
  (void)answer(state, *run.app, name, "{}");
  std::this_thread::sleep_for(std::chrono::seconds(2));  // any work after start is done
  for (auto _ : state) benchmark::DoNotOptimize(answer(state, *run.app, name, "{}"));
}
void BM_Scale_DatabaseInfo(benchmark::State& state) { steady(state, "get_database_info"); }
void BM_Scale_LocalDataCounts(benchmark::State& state) { steady(state, "get_local_data_counts"); }
BENCHMARK(BM_Scale_DatabaseInfo)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scale_LocalDataCounts)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond);

// The all-time totals built beside the connection, as after a start, and on the connection alone
// (in memory, or where readers beside it cannot be had).
void BM_Scale_TotalsBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    bench::HistoryCopy copy(bench::years_of_history(static_cast<int>(state.range(0))));
    DatabasePtr db = Database::open(copy.file().string()).value();
    state.ResumeTiming();
    if (state.range(1) == 1) {
      start_event_totals(*db);
      db->background().wait();
    } else {
      auto conn = db->lock();
      benchmark::DoNotOptimize(build_event_totals(conn));
    }
  }
}
BENCHMARK(BM_Scale_TotalsBuild)
    ->ArgsProduct({{2, 10}, {0, 1}})
    ->ArgNames({"years", "beside"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The first call right after a start, while a writer keeps asking for the database; the watch
// goes on for two seconds after the answer, for work the start left running.
void first_call(benchmark::State& state, const char* name) {
  double longest_wait = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Running>(static_cast<int>(state.range(0)));
    {
      bench::LockWatch watch(*run->app->state().db);
      state.ResumeTiming();
      benchmark::DoNotOptimize(answer(state, *run->app, name, "{}"));
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::seconds(2));
      longest_wait = std::max(longest_wait, watch.longest_ms());
    }
    run.reset();
    state.ResumeTiming();
  }
  state.counters["longest_lock_wait_ms"] = longest_wait;
}
void BM_Scale_FirstTotalFocusSeconds(benchmark::State& state) {
  first_call(state, "get_total_focus_seconds");
}
void BM_Scale_FirstEvaluateAchievements(benchmark::State& state) {
  first_call(state, "evaluate_achievements");
}
void BM_Scale_FirstUsageDays(benchmark::State& state) { first_call(state, "get_usage_days"); }
void BM_Scale_FirstDetectedApps(benchmark::State& state) { first_call(state, "get_detected_apps"); }
void BM_Scale_FirstDatabaseInfo(benchmark::State& state) { first_call(state, "get_database_info"); }
void BM_Scale_FirstLocalDataCounts(benchmark::State& state) {
  first_call(state, "get_local_data_counts");
}
#define DW_FIRST_CALL(name) \
  BENCHMARK(name)->Arg(2)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)
DW_FIRST_CALL(BM_Scale_FirstTotalFocusSeconds);
DW_FIRST_CALL(BM_Scale_FirstEvaluateAchievements);
DW_FIRST_CALL(BM_Scale_FirstUsageDays);
DW_FIRST_CALL(BM_Scale_FirstDetectedApps);
DW_FIRST_CALL(BM_Scale_FirstDatabaseInfo);
DW_FIRST_CALL(BM_Scale_FirstLocalDataCounts);

}  // namespace
}  // namespace dw
