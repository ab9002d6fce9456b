// Report, category, rule and export commands over two years of synthetic history.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "commands/report_commands.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/manual_clock.h"
#include "reports/app_categories.h"
#include "storage/app_records.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "synthetic_history.h"

namespace dw {
namespace {

Database& history() { return bench::shared_history(); }

Json args_of(const char* text) {
  auto parsed = parse_json(text);
  if (!parsed.ok()) std::abort();
  return *parsed;
}

template <class Body>
void run_command(benchmark::State& state, const char* name, const char* args_text, Body body) {
  Database& db = history();
  const Json args = args_of(args_text);
  for (auto _ : state) {
    auto reply = body(db, CommandArgs(name, args));
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
}

void BM_Reports_DailySummary(benchmark::State& state) {
  run_command(state, "get_daily_summary", R"({"date":"2025-02-27"})", get_daily_summary_command);
}
void BM_Reports_TopApps(benchmark::State& state) {
  run_command(state, "get_top_apps", R"({"date":"2025-02-27","limit":10})", get_top_apps_command);
}
void BM_Reports_TopAppsRange30Days(benchmark::State& state) {
  run_command(state, "get_top_apps_range",
              R"({"startDate":"2025-01-29","endDate":"2025-02-27","limit":10})",
              get_top_apps_range_command);
}
void BM_Reports_GetCategories(benchmark::State& state) {
  run_command(state, "get_categories", "{}",
              [](Database& db, const CommandArgs&) { return get_categories_command(db); });
}
void BM_Reports_CategoryAddUpdateDelete(benchmark::State& state) {
  Database& db = history();
  const Json add = args_of(
      R"({"category":{"categoryId":"bench","name":"B","color":"#000","scoreDefault":0.5,"isCustom":true}})");
  const Json update = args_of(
      R"({"category":{"categoryId":"bench","name":"C","color":"#111","scoreDefault":0.4}})");
  const Json remove = args_of(R"({"categoryId":"bench"})");
  for (auto _ : state) {
    bool ok = add_category_command(db, CommandArgs("add_category", add)).ok() &&
              update_category_command(db, CommandArgs("update_category", update)).ok() &&
              delete_category_command(db, CommandArgs("delete_category", remove)).ok();
    if (!ok) state.SkipWithError("category cycle failed");
  }
}
void BM_Reports_SetAppCategory(benchmark::State& state) {
  run_command(state, "set_app_category", R"({"appId":"app.7","categoryId":"cat_dev"})",
              [](Database& db, const CommandArgs& args) {
                return set_app_category_command(db, system_clock(), args);
              });
}
void BM_Reports_GetUserAppCategories(benchmark::State& state) {
  run_command(state, "get_user_app_categories", "{}",
              [](Database& db, const CommandArgs&) { return get_user_app_categories_command(db); });
}
void BM_Reports_DetectedApps(benchmark::State& state) {
  run_command(state, "get_detected_apps", "{}",
              [](Database& db, const CommandArgs&) { return get_detected_apps_command(db); });
}

// A private copy of the history for benchmarks that write (the TEMP objects of the original's
// connection are not copied).
DatabasePtr history_copy() {
  auto opened = Database::open(":memory:");
  if (!opened.ok()) std::abort();
  auto from = history().lock();
  auto to = (*opened)->lock();
  sqlite3_backup* backup = sqlite3_backup_init(to.raw(), "main", from.raw(), "main");
  if (backup == nullptr || sqlite3_backup_step(backup, -1) != SQLITE_DONE) std::abort();
  sqlite3_backup_finish(backup);
  return *opened;
}

struct LatestEvent {
  std::string id;
  DateTime end;
};

LatestEvent latest_event(Database& db) {
  auto conn = db.lock();
  auto found =
      query_one(conn, "SELECT id, ts_end FROM activity_events ORDER BY ts_start DESC LIMIT 1",
                [](const Row& row) -> Result<LatestEvent> {
                  DW_TRY(std::string id, row.text(0));
                  DW_TRY(DateTime end, row.datetime(1, DateTime{}));
                  return LatestEvent{std::move(id), end};
                });
  if (!found.ok()) std::abort();
  return *found;
}

// The first call scans every event and sets up what later calls read.
void BM_Reports_DetectedAppsFirstCall(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DatabasePtr db = history_copy();
    state.ResumeTiming();
    auto reply = get_detected_apps_command(*db);
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}
// What the list costs while the tracking loop extends the current event every 2 s.
void BM_Reports_DetectedAppsAfterTrackingUpdate(benchmark::State& state) {
  DatabasePtr db = history_copy();
  if (!list_detected_apps(*db).ok()) std::abort();  // the first call is measured on its own
  LatestEvent latest = latest_event(*db);
  for (auto _ : state) {
    latest.end = latest.end.plus_seconds(2);
    if (!update_event_end(*db, latest.id, latest.end).ok()) state.SkipWithError("update failed");
    auto reply = get_detected_apps_command(*db);
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
}
// The tracking loop's own writes, without (0) and with (1) the detected-applications list having
// been asked for on the connection.
void prepare_event_writes(benchmark::State& state, Database& db) {
  if (state.range(0) == 1 && !list_detected_apps(db).ok()) std::abort();
}
void BM_Events_UpdateEnd(benchmark::State& state) {
  DatabasePtr db = history_copy();
  prepare_event_writes(state, *db);
  LatestEvent latest = latest_event(*db);
  for (auto _ : state) {
    latest.end = latest.end.plus_seconds(2);
    if (!update_event_end(*db, latest.id, latest.end).ok()) state.SkipWithError("update failed");
  }
}
void BM_Events_Insert(benchmark::State& state) {
  DatabasePtr db = history_copy();
  prepare_event_writes(state, *db);
  DateTime start = latest_event(*db).end;
  for (auto _ : state) {
    start = start.plus_seconds(2);
    const ActivityEvent event = new_activity_event_at("app.7", false, start);
    if (!insert_activity_event(*db, event).ok()) state.SkipWithError("insert failed");
  }
}
// Clearing the activity deletes every event, one trigger run each once the list was asked for.
void BM_Events_DeleteAll(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    DatabasePtr db = history_copy();
    prepare_event_writes(state, *db);
    state.ResumeTiming();
    {
      auto conn = db->lock();
      if (!execute(conn, "DELETE FROM activity_events").ok()) state.SkipWithError("delete failed");
    }
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

void BM_Reports_RuleAddUpdateDelete(benchmark::State& state) {
  Database& db = history();
  const Json add = args_of(
      R"({"rule":{"ruleId":"bench","matchType":"process","pattern":"Tool","categoryId":"cat_dev","productivityScore":0.5,"enabled":true}})");
  const Json update = args_of(
      R"({"rule":{"ruleId":"bench","matchType":"domain","pattern":"x.com","categoryId":"","productivityScore":-1.0,"enabled":false}})");
  const Json remove = args_of(R"({"ruleId":"bench"})");
  for (auto _ : state) {
    bool ok = add_rule_command(db, CommandArgs("add_rule", add)).ok() &&
              update_rule_command(db, CommandArgs("update_rule", update)).ok() &&
              delete_rule_command(db, CommandArgs("delete_rule", remove)).ok();
    if (!ok) state.SkipWithError("rule cycle failed");
  }
}
void BM_Reports_CheckDistraction(benchmark::State& state) {
  run_command(state, "check_distraction", R"({"appId":"com.example.tool","domain":"youtube.com"})",
              check_distraction_command);
}

// The day, range and export reports. Ranges end on the history's last full days.
struct ReportCall {
  const char* name;
  const char* args;
  Result<Json> (*body)(Database&, const CommandArgs&);
};

ManualClock& history_clock() {
  static ManualClock clock(bench::kHistoryEnd);
  return clock;
}

template <Result<Json> (*Body)(Database&, const Clock&, const CommandArgs&)>
Result<Json> with_history_clock(Database& db, const CommandArgs& args) {
  return Body(db, history_clock(), args);
}

const ReportCall kReportCalls[] = {
    {"get_timeline", R"({"date":"2025-02-27"})", with_history_clock<get_timeline_command>},
    {"get_domain_stats", R"({"date":"2025-02-27"})", get_domain_stats_command},
    {"get_domain_stats_range", R"({"startDate":"2025-01-29","endDate":"2025-02-27"})",
     get_domain_stats_range_command},
    {"get_page_stats", R"({"date":"2025-02-27"})", get_page_stats_command},
    {"get_page_stats_range", R"({"startDate":"2025-01-29","endDate":"2025-02-27"})",
     get_page_stats_range_command},
    {"get_weekly_report", R"({"weekStart":"2025-02-17"})", get_weekly_report_command},
    {"get_monthly_report", R"({"year":2025,"month":1})", get_monthly_report_command},
    {"get_custom_range_report", R"({"startDate":"2024-11-30","endDate":"2025-02-27"})",
     get_custom_range_report_command},
    {"get_heatmap_data", R"({"startDate":"2025-01-29","endDate":"2025-02-27"})",
     get_heatmap_data_command},
    {"export_data", R"({"format":"csv","startDate":"2025-01-29","endDate":"2025-02-27"})",
     with_history_clock<export_data_command>},
    {"export_data", R"({"format":"json","startDate":"2025-01-29","endDate":"2025-02-27"})",
     with_history_clock<export_data_command>},
    {"get_app_weekly_trend", R"({"appId":"app.7"})",
     with_history_clock<get_app_weekly_trend_command>},
};

void BM_Reports_Range(benchmark::State& state) {
  const ReportCall& call = kReportCalls[state.range(0)];
  state.SetLabel(std::string(call.name) + " " + call.args);
  run_command(state, call.name, call.args, call.body);
}
// The first call on a connection that has answered nothing yet.
void BM_Reports_RangeFirstCall(benchmark::State& state) {
  const ReportCall& call = kReportCalls[state.range(0)];
  state.SetLabel(std::string(call.name) + " " + call.args);
  const Json args = args_of(call.args);
  for (auto _ : state) {
    state.PauseTiming();
    DatabasePtr db = history_copy();
    state.ResumeTiming();
    auto reply = call.body(*db, CommandArgs(call.name, args));
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

#define DW_REPORTS_BENCH(fn) \
  BENCHMARK(fn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)

DW_REPORTS_BENCH(BM_Reports_DailySummary);
DW_REPORTS_BENCH(BM_Reports_TopApps);
DW_REPORTS_BENCH(BM_Reports_TopAppsRange30Days);
DW_REPORTS_BENCH(BM_Reports_GetCategories);
DW_REPORTS_BENCH(BM_Reports_CategoryAddUpdateDelete);
DW_REPORTS_BENCH(BM_Reports_SetAppCategory);
DW_REPORTS_BENCH(BM_Reports_GetUserAppCategories);
DW_REPORTS_BENCH(BM_Reports_DetectedApps);
DW_REPORTS_BENCH(BM_Reports_DetectedAppsFirstCall);
DW_REPORTS_BENCH(BM_Reports_DetectedAppsAfterTrackingUpdate);
BENCHMARK(BM_Events_UpdateEnd)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Events_Insert)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Events_DeleteAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
DW_REPORTS_BENCH(BM_Reports_RuleAddUpdateDelete);
DW_REPORTS_BENCH(BM_Reports_CheckDistraction);
BENCHMARK(BM_Reports_Range)
    ->DenseRange(0, std::size(kReportCalls) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Reports_RangeFirstCall)
    ->DenseRange(0, std::size(kReportCalls) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace dw
