#pragma once
// The setup routine: runs once on the main thread before the window shows and builds everything
// the commands and background tasks rely on.

#include <memory>

#include "app/startup_services.h"
#include "commands/app_state.h"
#include "core/clock.h"
#include "core/result.h"
#include "core/task_runtime.h"
#include "platform/platform.h"

namespace dw {

class ExitTracker;

inline constexpr std::string_view kDatabaseFileName = "dayweaver.db";

struct SetupInputs {
  Platform& platform;
  Clock& clock;
  TaskRuntime& tasks;
  std::shared_ptr<ExitTracker> exit_tracker;  // may be null
  bool start_hidden = false;
  StartupServices services = default_startup_services();
};

// The managed state, or the tray's error (fatal for the caller). No data directory, a directory
// that cannot be made and a database that cannot be opened or initialised end the process here.
Result<std::shared_ptr<AppState>> setup_app(const SetupInputs& in);

// Two seconds after start: starts tracking when the permission is granted.
void startup_permission_task(std::stop_token stop, std::shared_ptr<AppState> state,
                             StartupServices services);

}  // namespace dw
