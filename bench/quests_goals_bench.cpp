// Daily quests, goals with their progress and the gamification overview over two years of
// synthetic history, through the command dispatcher as the page reaches them.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "commands/app_state.h"
#include "commands/dispatch.h"
#include "commands/gamification_commands.h"
#include "core/manual_clock.h"
#include "core/task_runtime.h"
#include "platform/fake/fake_platform.h"
#include "storage/database.h"
#include "storage/schema.h"
#include "storage/statement.h"
#include "synthetic_history.h"

namespace dw {
namespace {

// 2025-03-01T12:00:00Z: the last day of the history.
const DateTime kEnd = DateTime::from_unix(1740830400);

constexpr const char* kCommands[][2] = {
    {"get_daily_quests", "{}"},
    {"get_goals_with_progress", R"({"date":"2025-03-01"})"},
    {"get_gamification_stats", "{}"},
};

// The history in a database file (as the program keeps it), ten goals, and the command table.
// The history's quests of the last day have types no template knows, so they never complete and
// every get_daily_quests measures the day and writes them: the costly path.
struct Setup {
  Setup() : clock(kEnd), platform(clock) {
    path = std::filesystem::temp_directory_path() / ("dw_bench_quests_" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    auto opened = Database::open((path / "dayweaver.db").string());
    if (!opened.ok()) std::abort();
    db = *opened;
    if (!init_schema(*db, clock).ok() || !seed_defaults(*db).ok() ||
        !bench::generate_history(*db, kEnd, bench::HistoryShape{}).ok()) {
      std::abort();
    }
    {
      auto conn = db->lock();
      // The history's own three goals plus seven more, category goals among them.
      const char* more[][4] = {
          {"g_dev", "category_target", "cat_dev", "0"},
          {"g_design", "category_target", "cat_design", "0"},
          {"g_comm", "category_limit", "cat_comm", "1"},
          {"g_browse", "category_limit", "cat_browse", "1"},
          {"g_other", "category_limit", "cat_other", "1"},
          {"g_eff", "efficiency", "", "0"},
          {"g_active_limit", "daily_active", "", "1"},
      };
      for (auto& g : more) {
        std::optional<std::string> category;
        if (*g[2]) category = g[2];
        if (!execute(conn,
                     "INSERT INTO goals (goal_id, goal_type, name, target_value, category_id, "
                     "is_limit, created_at, updated_at) VALUES (?1, ?2, ?1, 3600, ?3, ?4, ?5, ?5)",
                     g[0], g[1], category, std::string(g[3]) == "1", kEnd)
                 .ok()) {
          std::abort();
        }
      }
    }
    register_gamification_commands(table);
    state = make_app_state(db, clock, platform, tasks);
    // The first call of each command after start-up.
    for (auto& [name, args] : kCommands) {
      const auto start = std::chrono::steady_clock::now();
      if (!dispatch(table, *state, name, args).ok()) std::abort();
      first_ms[name] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    }
  }
  ~Setup() {
    state.reset();
    db.reset();
    std::filesystem::remove_all(path);
  }

  std::filesystem::path path;
  ManualClock clock;
  FakePlatform platform;
  TaskRuntime tasks;
  DatabasePtr db;
  CommandTable table;
  std::shared_ptr<AppState> state;
  std::map<std::string, double> first_ms;
};

Setup& setup() {
  static Setup s;
  return s;
}

void run_command(benchmark::State& state, const char* name, const char* args) {
  Setup& s = setup();
  for (auto _ : state) {
    auto reply = dispatch(s.table, *s.state, name, args);
    if (!reply.ok()) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
  state.counters["first_call_ms"] = s.first_ms[name];
}

void BM_Quests_GetDailyQuests(benchmark::State& state) {
  run_command(state, kCommands[0][0], kCommands[0][1]);
}
void BM_Goals_GetGoalsWithProgress10Goals(benchmark::State& state) {
  run_command(state, kCommands[1][0], kCommands[1][1]);
}
void BM_Overview_GetGamificationStats(benchmark::State& state) {
  run_command(state, kCommands[2][0], kCommands[2][1]);
}

BENCHMARK(BM_Quests_GetDailyQuests)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Goals_GetGoalsWithProgress10Goals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overview_GetGamificationStats)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw
