// Achievement passes, announcements and the achievement list over two years of synthetic
// history, and what the all-time totals they read add to the tracking loop's writes.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/clock.h"
#include "core/uuid.h"
#include "gamification/achievement_definitions.h"
#include "gamification/achievement_evaluation.h"
#include "gamification/achievement_store.h"
#include "storage/activity_totals.h"
#include "storage/app_records.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "synthetic_history.h"

namespace dw {
namespace {

// 2025-03-01T12:00:00Z: the last day of the history.
const DateTime kEnd = DateTime::from_unix(1740830400);

class FixedClock final : public Clock {
 public:
  DateTime now() const override { return kEnd; }
  MonoTime monotonic() const override { return {}; }
  bool sleep_until(MonoTime, std::stop_token) override { return true; }
};
FixedClock fixed_clock;

Database& history() {
  static DatabasePtr db = [] {
    auto opened = Database::open(":memory:");
    if (!opened.ok()) std::abort();
    if (!init_schema(**opened, system_clock()).ok() || !seed_defaults(**opened).ok() ||
        !bench::generate_history(**opened, kEnd, bench::HistoryShape{}).ok()) {
      std::abort();
    }
    return *opened;
  }();
  return *db;
}

void run_sql(Database& db, const char* sql) {
  auto conn = db.lock();
  if (!execute_batch(conn, sql).ok()) std::abort();
}

// Every achievement locked again, as on the first day of use.
void lock_all(Database& db) { run_sql(db, "DELETE FROM user_achievements"); }

// As a connection that has not read the totals yet: the next pass scans every event.
void forget_totals(Database& db) { run_sql(db, "DROP TABLE IF EXISTS temp.activity_app_totals"); }

void check(bool ok, benchmark::State& state) {
  if (!ok) state.SkipWithError("failed");
}

void BM_Achievements_EvaluateEveryLocked(benchmark::State& state) {
  Database& db = history();
  (void)evaluate_all_achievements(db, fixed_clock);  // totals built
  for (auto _ : state) {
    state.PauseTiming();
    lock_all(db);
    state.ResumeTiming();
    check(evaluate_all_achievements(db, fixed_clock).ok(), state);
  }
}
BENCHMARK(BM_Achievements_EvaluateEveryLocked)->Unit(benchmark::kMillisecond);

void BM_Achievements_CheckAndNotifyEveryLocked(benchmark::State& state) {
  Database& db = history();
  (void)evaluate_all_achievements(db, fixed_clock);
  for (auto _ : state) {
    state.PauseTiming();
    lock_all(db);
    state.ResumeTiming();
    (void)evaluate_all_achievements(db, fixed_clock);
    check(take_unnotified_achievements(db).ok(), state);
  }
}
BENCHMARK(BM_Achievements_CheckAndNotifyEveryLocked)->Unit(benchmark::kMillisecond);

// The first pass of a connection: every achievement locked and the totals not read yet.
void BM_Achievements_FirstPass(benchmark::State& state) {
  Database& db = history();
  for (auto _ : state) {
    state.PauseTiming();
    lock_all(db);
    forget_totals(db);
    state.ResumeTiming();
    check(evaluate_all_achievements(db, fixed_clock).ok(), state);
  }
}
BENCHMARK(BM_Achievements_FirstPass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Achievements_EvaluateNothingChanged(benchmark::State& state) {
  Database& db = history();
  (void)evaluate_all_achievements(db, fixed_clock);
  for (auto _ : state) check(evaluate_all_achievements(db, fixed_clock).ok(), state);
}
BENCHMARK(BM_Achievements_EvaluateNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_Achievements_CheckAndNotifyNothingChanged(benchmark::State& state) {
  Database& db = history();
  (void)evaluate_all_achievements(db, fixed_clock);
  (void)take_unnotified_achievements(db);
  for (auto _ : state) {
    (void)evaluate_all_achievements(db, fixed_clock);
    check(take_unnotified_achievements(db).ok(), state);
  }
}
BENCHMARK(BM_Achievements_CheckAndNotifyNothingChanged)->Unit(benchmark::kMicrosecond);

void BM_Achievements_WithStatus(benchmark::State& state) {
  Database& db = history();
  for (auto _ : state) {
    (void)seed_achievement_definitions(db);
    check(merge_achievement_status(db, fixed_clock).ok(), state);
  }
}
BENCHMARK(BM_Achievements_WithStatus)->Unit(benchmark::kMicrosecond);

// The tracking loop's writes: a new event, then its end moved every sample; with the totals
// kept on the connection (arg 1) or not (arg 0).
void BM_Achievements_TrackingWrites(benchmark::State& state) {
  Database& db = history();
  if (state.range(0) == 1) {
    auto conn = db.lock();
    check(activity_totals(conn).ok(), state);
  } else {
    run_sql(db,
            "DROP TRIGGER IF EXISTS temp.activity_totals_insert;"
            "DROP TRIGGER IF EXISTS temp.activity_totals_delete;"
            "DROP TRIGGER IF EXISTS temp.activity_totals_retime;"
            "DROP TRIGGER IF EXISTS temp.activity_totals_move;");
  }
  ActivityEvent event = new_activity_event_at("app.1", false, kEnd.plus_seconds(3600));
  check(insert_activity_event(db, event).ok(), state);
  int64_t step = 0;
  for (auto _ : state) {
    check(update_event_end(db, event.id, event.ts_start.plus_seconds(2 * ++step)).ok(), state);
  }
  forget_totals(db);
}
BENCHMARK(BM_Achievements_TrackingWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace dw
