#include "commands/tracking_commands.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "commands/app_state.h"
#include "commands/settings_commands.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "tracking/app_icons.h"
#include "tracking/idle_probe.h"
#include "tracking/permissions.h"
#include "tracking/today_totals.h"
#include "tracking/tracker_control.h"
#include "tracking/tracking_loop.h"

namespace dw {

namespace {

void spawn_loop(AppState& state) {
  spawn_tracking_loop(state.tasks, state.tracker, state.tracking_loop_started);
}

Result<Json> start_tracking(AppState& state, const CommandArgs&) {
  const PermissionStatus permission = get_permission_status(state.platform);
  if (!permission.accessibility) return make_error(permission.message);
  {
    auto tracker = state.tracker->lock();
    if (tracker->running) return Json(true);
    start_tracker(*tracker);
  }
  spawn_loop(state);
  return Json(true);
}

Result<Json> stop_tracking(AppState& state, const CommandArgs&) {
  auto tracker = state.tracker->lock();
  stop_tracker(*tracker);
  return Json(!tracker->running);
}

Result<Json> toggle_tracking(AppState& state, const CommandArgs&) {
  {
    auto tracker = state.tracker->lock();
    if (tracker->running) {
      stop_tracker(*tracker);
      return Json(false);
    }
    const PermissionStatus permission = get_permission_status(state.platform);
    if (!permission.accessibility) return make_error(permission.message);
    start_tracker(*tracker);
  }
  spawn_loop(state);
  return Json(true);
}

Result<Json> get_tracking_status(AppState& state, const CommandArgs&) {
  auto tracker = state.tracker->lock();
  const TodayTotals totals = get_today_totals(*state.db, state.clock);
  Json out = Json::object();
  out.add("isTracking", tracker->running);
  out.add("currentApp", tracker->current_app ? to_json(*tracker->current_app) : Json());
  out.add("sessionStartTime",
          tracker->started_at ? Json(to_json_text(*tracker->started_at)) : Json());
  out.add("todayTotalSec", totals.active_sec);
  out.add("todayFocusSec", totals.focus_sec);
  return out;
}

Result<Json> get_idle_time(AppState& state, const CommandArgs&) {
  return Json(get_idle_seconds(state.platform, state.clock));
}

Result<Json> refresh_missing_icons(AppState& state, const CommandArgs&) {
  auto dir = state.platform.paths().app_data_dir();
  if (!dir.ok()) return command_failed("获取应用数据目录失败", dir.error());
  auto apps = list_known_apps(*state.db);
  if (!apps.ok()) return command_failed("读取应用列表失败", apps.error());
  uint64_t refreshed = 0;
  for (const AppInfo& app : *apps) {
    std::error_code ec;
    if (app.icon_path && std::filesystem::exists(*app.icon_path, ec)) continue;
    auto path = get_app_icon(state.platform, state.clock, *dir, app);
    if (!path) continue;
    if (auto r = update_icon_path(*state.db, app.app_id, *path); !r.ok()) {
      log::warn(kCommandsLogTarget, "refresh_missing_icons: 更新 {} 失败: {}", app.app_id,
                r.error());
      continue;
    }
    ++refreshed;
  }
  return Json(refreshed);
}

Result<Json> refresh_app_icon(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string app_id, args.get<std::string>("appId"));
  auto found = find_known_app(*state.db, app_id);
  if (!found.ok()) return command_failed("获取应用信息失败", found.error());
  if (!*found) return make_error("应用 " + app_id + " 不存在");
  auto dir = state.platform.paths().app_data_dir();
  if (!dir.ok()) return command_failed("获取应用数据目录失败", dir.error());
  std::error_code ignored;
  std::filesystem::remove(icon_file_path(*dir, app_id), ignored);
  auto path = get_app_icon(state.platform, state.clock, *dir, **found);
  if (!path) return Json();
  if (auto r = update_icon_path(*state.db, app_id, *path); !r.ok()) {
    return command_failed("更新图标路径失败", r.error());
  }
  return Json(*path);
}

}  // namespace

void register_tracking_commands(CommandTable& table) {
  table.add("start_tracking", start_tracking);
  table.add("stop_tracking", stop_tracking);
  table.add("toggle_tracking", toggle_tracking);
  table.add("get_tracking_status", get_tracking_status);
  table.add("get_idle_time", get_idle_time);
  table.add("refresh_missing_icons", refresh_missing_icons);
  table.add("refresh_app_icon", refresh_app_icon);

  table.add("check_permissions", [](AppState& state, const CommandArgs&) -> Result<Json> {
    return to_json(get_permission_status(state.platform));
  });
  table.add("request_accessibility_permission",
            [](AppState& state, const CommandArgs&) -> Result<Json> {
              return Json(request_accessibility_permission(state.platform));
            });
  table.add("open_permission_settings", [](AppState& state, const CommandArgs&) -> Result<Json> {
    return Json(open_settings_pane(state.platform, SettingsPane::kAccessibility));
  });
  table.add("open_notification_settings", [](AppState& state, const CommandArgs&) -> Result<Json> {
    return Json(open_settings_pane(state.platform, SettingsPane::kNotifications));
  });
}

}  // namespace dw
