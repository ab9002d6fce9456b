#include "app/setup.h"

#include <fmt/format.h>

#include <chrono>
#include <system_error>

#include "config/app_config.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "core/panic.h"
#include "storage/event_totals.h"
#include "storage/schema.h"
#include "tracking/permissions.h"

namespace dw {

namespace {

DatabasePtr open_database(const std::filesystem::path& dir, Clock& clock) {
  auto db = Database::open((dir / kDatabaseFileName).string());
  if (!db.ok()) panic(fmt::format("无法初始化数据库: {}", db.error()));
  if (auto r = init_schema(**db, clock); !r.ok()) {
    panic(fmt::format("无法初始化数据库: {}", r.error()));
  }
  if (auto r = seed_defaults(**db); !r.ok()) panic(fmt::format("无法初始化数据库: {}", r.error()));
  return *db;
}

}  // namespace

Result<std::shared_ptr<AppState>> setup_app(const SetupInputs& in) {
  const StartupServices& services = in.services;

  auto dir = in.platform.paths().app_data_dir();
  if (!dir.ok()) panic(fmt::format("无法获取应用数据目录: {}", dir.error()));
  std::error_code ec;
  std::filesystem::create_directories(*dir, ec);
  if (ec) panic(fmt::format("无法创建应用数据目录: {}", ec.message()));

  DatabasePtr db = open_database(*dir, in.clock);
  // The all-time totals are built off the connection's lock while the rest starts.
  start_event_totals(*db);

  std::shared_ptr<AppState> state =
      make_app_state(db, in.clock, in.platform, in.tasks, *dir, in.exit_tracker);

  const bool granted = services.accessibility_granted(*state);
  log::info(kShellLogTarget, "权限状态: accessibility={}", granted);
  if (!granted) {
    log::warn(kShellLogTarget, "无法读取前台窗口（需要 X11 会话），正在重新检查...");
    services.request_accessibility_prompt(*state);
  }

  auto started = in.tasks.spawn_long_lived("startup-perm", [state, services](std::stop_token stop) {
    startup_permission_task(std::move(stop), state, services);
  });
  if (!started.ok()) log::warn(kShellLogTarget, "startup permission task: {}", started.error());

  const TrayLabels labels = default_tray_labels();
  DW_CHECK(services.build_tray(*state, labels));

  Windows& windows = in.platform.windows();
  if (in.start_hidden && windows.window_exists(kMainWindowLabel)) {
    (void)windows.hide_window(kMainWindowLabel);
    log::info(kShellLogTarget, "启动参数生效: 主窗口已隐藏到托盘");
  }

  if (auto r = services.cancel_stale_focus_sessions(*db, in.clock); !r.ok()) {
    log::warn(kShellLogTarget, "清理悬挂专注会话失败: {}", r.error());
  }

  services.spawn_tray_title_task(*state);

  std::weak_ptr<AppState> weak = state;
  auto on_shortcut = services.on_global_shortcut;
  (void)in.platform.shortcuts().register_shortcut(kGlobalShortcut,
                                                  [weak, on_shortcut](ShortcutState pressed) {
                                                    if (auto s = weak.lock())
                                                      on_shortcut(*s, pressed);
                                                  });

  log::info(kShellLogTarget, "Dayweaver 启动成功");
  return state;
}

void startup_permission_task(std::stop_token stop, std::shared_ptr<AppState> state,
                             StartupServices services) {
  if (!state->clock.sleep_for(std::chrono::seconds(2), stop)) return;
  if (!services.accessibility_granted(*state)) {
    log::warn(kShellLogTarget, "权限未授予，追踪器未启动。{}", kAccessibilityGuidance);
    return;
  }
  log::info(kShellLogTarget, "权限已授予，开始追踪");
  {
    auto tracker = state->tracker->lock();
    services.start_tracker(*tracker);
  }
  services.spawn_tracking_loop(*state);
}

}  // namespace dw
