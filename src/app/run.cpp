#include "app/run.h"

#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/exit_tracker.h"
#include "app/log_dir.h"
#include "app/logger.h"
#include "app/panic_handler.h"
#include "app/process_entry.h"
#include "app/run_events.h"
#include "app/setup.h"
#include "app/signal_safe.h"
#include "commands/dispatch.h"
#include "config/context_thread.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "core/panic.h"
#include "core/task_runtime.h"

namespace dw {

void run(Platform& platform, int argc, char** argv, const EmbeddedAssets& assets) {
  std::vector<std::string_view> args(argv, argv + argc);
  const bool start_hidden = has_start_hidden_flag(args);

  const std::filesystem::path log_dir =
      log_dir_from_env(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
  prepare_log_dir(log_dir.c_str());
  check_previous_run(log_dir);

  auto exit_tracker =
      std::make_shared<ExitTracker>(log_dir, exit_time_now(), static_cast<uint32_t>(::getpid()));
  {
    auto held = exit_tracker->lock();
    write_exit_status(log_dir, running_status(*exit_tracker));
  }

  std::optional<std::filesystem::path> log_file;
  const std::string variable(kLogLevelVariable);
  auto logger = start_file_logger(log_dir, parse_level_spec(std::getenv(variable.c_str())));
  if (logger.ok()) {
    log_file = log_dir / kLogFileName;
  } else {
    sigsafe::write_all(STDERR_FILENO, fmt::format("日志初始化失败: {}\n", logger.error()));
    start_stderr_logger();
  }

  install_panic_handler(PanicHandlerSetup{log_dir, exit_tracker, log_file});

  log::info(kShellLogTarget,
            "Dayweaver 启动，日志目录: {} start_minimized={} build_marker=chromium-ax-skip-v1 "
            "build_ts=0.1.70",
            log_dir.string(), start_hidden);

  // Lives until the process ends; never unwound.
  auto* tasks = new TaskRuntime();
  std::shared_ptr<AppState> state;
  ShellHooks hooks;
  hooks.setup = [&] {
    auto made = setup_app(SetupInputs{
        .platform = platform,
        .clock = system_clock(),
        .tasks = *tasks,
        .exit_tracker = exit_tracker,
        .start_hidden = start_hidden,
    });
    if (!made.ok()) panic("Failed to setup app: " + made.error());
    state = std::move(*made);
  };
  hooks.on_command = [&](CommandCall call) {
    if (!state) {
      call.answer(make_error("the application is still starting"));
      return;
    }
    dispatch_async(*state, std::move(call));
  };
  hooks.on_run_event = [&](const RunEvent& event) {
    handle_run_event(platform, exit_tracker.get(), event);
  };

  auto context = build_context_on_thread(assets);
  if (!context.ok()) panic(context.error());
  auto code = platform.shell().run_event_loop(std::move(*context), std::move(hooks));
  if (!code.ok()) panic(fmt::format("构建应用时出错: {}", code.error()));

  // The exit is recorded; give the background tasks a moment to finish a write, then go.
  tasks->request_stop();
  tasks->wait_all(std::chrono::seconds(1));
  std::fflush(nullptr);
  std::_Exit(*code);
}

}  // namespace dw
