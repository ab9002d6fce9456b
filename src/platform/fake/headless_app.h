#pragma once
// The whole application on the fake desktop, with a clock that moves only when told: what
// dayweaver-invoke and whole-application tests run. The thread that owns it plays the main
// thread: it serves the main-thread work that tasks post whenever it waits.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/startup_services.h"
#include "commands/app_state.h"
#include "core/manual_clock.h"
#include "core/task_activity.h"
#include "core/task_runtime.h"
#include "platform/fake/fake_platform.h"

namespace dw {

class HeadlessApp {
 public:
  struct Options {
    std::filesystem::path data_dir;  // what the fake desktop gives as the data directory
    std::optional<DateTime> start;   // the clock's first wall time; default: the real time
    bool start_hidden = false;
    StartupServices services = default_startup_services();
  };

  // Runs the setup routine over `data_dir`; its tray error is returned, the fatal ones panic.
  static Result<std::unique_ptr<HeadlessApp>> start(Options options);
  // Stops the background tasks and waits for every task.
  ~HeadlessApp();
  HeadlessApp(const HeadlessApp&) = delete;
  HeadlessApp& operator=(const HeadlessApp&) = delete;

  ManualClock& clock() { return *clock_; }
  FakePlatform& platform() { return *platform_; }
  AppState& state() { return *state_; }
  TaskRuntime& tasks() { return *tasks_; }
  TaskActivity& activity() { return *activity_; }

  // As the page calls: the command runs on a task of its own while this thread serves the main
  // thread. On a pinned clock, a command that only waits for time gets it.
  Result<Json> call(std::string_view name, std::string_view args_json);

  // Runs the main thread's due work and waits until every task sleeps or has ended. False when
  // a task stayed busy past the safety limit.
  bool settle();

  // Pins the clock at `t` (wall and monotonic stand still from now on). The first pin lets every
  // pending sleep count its whole delay from the pin. False, with nothing changed, for an
  // instant beyond the clock's range.
  bool pin(DateTime t);
  bool pinned() const { return pinned_; }
  // Moves a pinned clock forward, waking each sleeper at its deadline in turn. False, with
  // nothing changed, when that would leave the clock's range.
  bool advance(std::chrono::nanoseconds d);
  // Before the first pin the clock follows real time: moves it by the real time elapsed.
  void follow_real_time();

 private:
  HeadlessApp() = default;

  std::unique_ptr<TaskActivity> activity_;
  std::unique_ptr<ManualClock> clock_;
  std::unique_ptr<FakePlatform> platform_;
  std::shared_ptr<AppState> state_;
  std::unique_ptr<TaskRuntime> tasks_;  // destroyed first: tasks use everything above
  bool pinned_ = false;
  std::chrono::steady_clock::time_point last_real_;
};

}  // namespace dw
