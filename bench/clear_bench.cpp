// Clearing the activity, or everything, on a copy of the two-year history: through the command
// as the page calls it, with the all-time totals built and right after a start (while they are
// being built), against the same statements alone on a plain connection to the same file.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "history_file.h"
#include "measure.h"
#include "platform/fake/headless_app.h"
#include "storage/statement.h"

namespace dw {
namespace {

enum Path : int64_t { kStatementsAlone, kTotalsBuilt, kRightAfterStart };

constexpr const char* kScopes[] = {"activity", "all"};
constexpr const char* kStatements[] = {
    "BEGIN DEFERRED; DELETE FROM activity_events; DELETE FROM daily_agg; "
    "DELETE FROM heatmap_hourly; COMMIT; VACUUM",
    "BEGIN DEFERRED; DELETE FROM activity_events; DELETE FROM daily_agg; "
    "DELETE FROM heatmap_hourly; DELETE FROM user_achievements; DELETE FROM check_ins; "
    "DELETE FROM streaks; DELETE FROM protection_shields; DELETE FROM shield_usage; "
    "DELETE FROM user_level; DELETE FROM point_logs; DELETE FROM daily_quests; "
    "DELETE FROM goal_progress; DELETE FROM apps; DELETE FROM user_app_categories; "
    "DELETE FROM goals; DELETE FROM settings; COMMIT; VACUUM"};

int64_t page_count(Database& db) {
  auto conn = db.lock();
  return query_one(conn, "PRAGMA page_count", read_i64).value_or(-1);
}

// Each run on a fresh copy; a writer asks for the database every millisecond meanwhile, as the
// tracking loop would, and its longest wait is kept. The file's pages afterwards are counted.
void BM_Scale_ClearData(benchmark::State& state) {
  const int scope = static_cast<int>(state.range(0));
  const auto path = static_cast<Path>(state.range(1));
  const std::string args = std::string(R"({"scope":")") + kScopes[scope] + "\"}";
  double longest_wait = 0;
  int64_t pages_after = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = std::make_unique<bench::HistoryCopy>(bench::years_of_history(2));
    std::unique_ptr<HeadlessApp> app;
    DatabasePtr plain;
    if (path == kStatementsAlone) {
      plain = Database::open(copy->file().string()).value();
    } else {
      HeadlessApp::Options options;
      options.data_dir = copy->dir();
      auto started = HeadlessApp::start(std::move(options));
      if (!started.ok()) std::abort();
      app = std::move(*started);
      if (path == kTotalsBuilt) app->state().db->background().wait();
    }
    Database& db = plain ? *plain : *app->state().db;
    {
      bench::LockWatch watch(db);
      state.ResumeTiming();
      if (plain) {
        auto conn = plain->lock();
        auto done = execute_batch(conn, kStatements[scope]);
        if (!done.ok()) state.SkipWithError(done.error().c_str());
      } else {
        auto reply = app->call("clear_data", args);
        if (!reply.ok()) state.SkipWithError(reply.error().c_str());
      }
      state.PauseTiming();
      // A build of the totals left running, or its catch-up, takes the database too: the writer
      // keeps asking until it has ended, and has a moment to note its last wait.
      db.background().wait();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      longest_wait = std::max(longest_wait, watch.longest_ms());
    }
    pages_after = page_count(db);
    app.reset();
    plain.reset();
    copy.reset();
    state.ResumeTiming();
  }
  state.counters["longest_lock_wait_ms"] = longest_wait;
  state.counters["pages_after"] = static_cast<double>(pages_after);
}
BENCHMARK(BM_Scale_ClearData)
    ->ArgsProduct({{0, 1}, {kStatementsAlone, kTotalsBuilt, kRightAfterStart}})
    ->ArgNames({"all", "path"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
}  // namespace dw
