// Backup, restore and maintenance commands: a restore of 100,000 events into a fresh database
// file, and the readers and counts over two years of synthetic history.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backup/restore_document.h"
#include "commands/backup_commands.h"
#include "commands/command.h"
#include "core/clock.h"
#include "core/json.h"
#include "restore_argument.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "synthetic_history.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

const DateTime kEnd = bench::kHistoryEnd;

Json args_of(const std::string& text) {
  auto parsed = parse_json(text);
  if (!parsed.ok()) std::abort();
  return std::move(parsed).value();  // the dispatcher keeps the parsed tree; no copy of it
}

// From the argument text to the answer, as the dispatcher runs it.
void BM_Backup_Import100kEvents(benchmark::State& state) {
  const std::string& text = bench::restore_argument_100k_events();
  const fs::path dir = fs::temp_directory_path() / ("dw-bench-" + std::to_string(::getpid()));
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    DatabasePtr db = Database::open((dir / "dayweaver.db").string()).value();
    if (!init_schema(*db, system_clock()).ok() || !seed_defaults(*db).ok()) std::abort();
    state.ResumeTiming();
    const Json args = args_of(text);
    auto reply = import_restore_data_command(*db, CommandArgs("import_restore_data", args));
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_Backup_Import100kEvents)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// The share of the import spent reading the argument text into the document.
void BM_Backup_ReadRestoreDocument100kEvents(benchmark::State& state) {
  const std::string& text = bench::restore_argument_100k_events();
  for (auto _ : state) {
    const Json args = args_of(text);
    auto document = read_restore_data(*args.find("data"));
    if (!document.ok()) state.SkipWithError(document.error().c_str());
    benchmark::DoNotOptimize(document);
  }
}
BENCHMARK(BM_Backup_ReadRestoreDocument100kEvents)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

void BM_Backup_EventsSince30Days(benchmark::State& state) {
  Database& db = bench::shared_history();
  const Json args =
      args_of(R"({"since":")" + to_stored_text(kEnd.plus_seconds(-30 * 86400)) + "\"}");
  for (auto _ : state) {
    auto reply =
        get_events_since_command(db, system_clock(), CommandArgs("get_events_since", args));
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_Backup_EventsSince30Days)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10);

void BM_Backup_LocalDataCounts(benchmark::State& state) {
  Database& db = bench::shared_history();
  for (auto _ : state) {
    auto reply = get_local_data_counts_command(db);
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
}
BENCHMARK(BM_Backup_LocalDataCounts)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(10);

void BM_Backup_DatabaseInfo(benchmark::State& state) {
  Database& db = bench::shared_history();
  for (auto _ : state) benchmark::DoNotOptimize(get_database_info_command(db));
}
BENCHMARK(BM_Backup_DatabaseInfo)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace
}  // namespace dw
