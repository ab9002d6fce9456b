#include "commands/app_state.h"

#include <utility>

namespace dw {

std::shared_ptr<AppState> make_app_state(DatabasePtr db, Clock& clock, Platform& platform,
                                         TaskRuntime& tasks, std::filesystem::path app_data_dir,
                                         std::shared_ptr<ExitTracker> exit_tracker) {
  Tracker tracker;
  tracker.platform = &platform;
  tracker.clock = &clock;
  tracker.app_data_dir = app_data_dir;
  tracker.db = db;
  return std::shared_ptr<AppState>(new AppState{
      .db = std::move(db),
      .tracker = std::make_shared<FairLock<Tracker>>(std::move(tracker)),
      .tracking_loop_started = std::make_shared<std::atomic<bool>>(false),
      .tray_user = std::make_shared<RwLocked<TrayUser>>(),
      .tray_items = std::make_shared<RwLocked<std::optional<TrayItems>>>(),
      .tray_labels = std::make_shared<RwLocked<TrayLabels>>(default_tray_labels()),
      .clock = clock,
      .platform = platform,
      .tasks = tasks,
      .app_data_dir = std::move(app_data_dir),
      .exit_tracker = std::move(exit_tracker),
  });
}

}  // namespace dw
