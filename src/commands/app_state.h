#pragma once
// The one managed state of the application: every command receives it. Each field is a shared
// handle, so tasks and handlers keep their own copies.

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>

#include "commands/tray_state.h"
#include "core/clock.h"
#include "core/fair_mutex.h"
#include "core/rw_locked.h"
#include "core/task_runtime.h"
#include "platform/platform.h"
#include "storage/database.h"
#include "tracking/tracker.h"

namespace dw {

class ExitTracker;

struct AppState {
  DatabasePtr db;
  std::shared_ptr<FairLock<Tracker>> tracker;
  // True while a tracking-loop task exists.
  std::shared_ptr<std::atomic<bool>> tracking_loop_started;
  std::shared_ptr<RwLocked<TrayUser>> tray_user;
  std::shared_ptr<RwLocked<std::optional<TrayItems>>> tray_items;
  std::shared_ptr<RwLocked<TrayLabels>> tray_labels;

  // The surroundings every command may need; they outlive the state.
  Clock& clock;
  Platform& platform;
  TaskRuntime& tasks;
  std::filesystem::path app_data_dir;
  // Null where no exit markers are kept (the command driver).
  std::shared_ptr<ExitTracker> exit_tracker;
};

// A state over `db` with a stopped tracker on `platform` and `clock`, no tray items and the
// default tray labels.
std::shared_ptr<AppState> make_app_state(DatabasePtr db, Clock& clock, Platform& platform,
                                         TaskRuntime& tasks,
                                         std::filesystem::path app_data_dir = {},
                                         std::shared_ptr<ExitTracker> exit_tracker = nullptr);

}  // namespace dw
