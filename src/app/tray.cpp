#include "app/tray.h"

#include <fmt/format.h>

#include "app/tray_icon.h"
#include "app/tray_title.h"
#include "core/log.h"
#include "core/log_targets.h"
#include "platform/main_window.h"

namespace dw {

namespace {

// Shows and focuses the main window; false when there is none. Errors are ignored.
bool bring_main_window(Windows& windows) {
  if (!windows.window_exists(kMainWindowLabel)) return false;
  (void)windows.show_window(kMainWindowLabel);
  (void)windows.focus_window(kMainWindowLabel);
  return true;
}

void navigate(Windows& windows, std::string_view route) {
  (void)windows.emit_event("navigate", Json(route));
}

}  // namespace

Result<void> build_tray(AppState& state, const TrayLabels& labels) {
  const TrayItems& ids = kTrayItemIds;
  const std::span<const uint8_t> icon = tray_icon_png();
  const TrayHandles handles = tray_handles(state);
  TraySpec spec{
      .id = std::string(kTrayId),
      .icon_png = std::vector<uint8_t>(icon.begin(), icon.end()),
      .icon_as_template = true,
      .title = "0m",
      .tooltip = "Dayweaver",
      .items =
          {
              {ids.focus, fmt::format("{}: 0m", labels.focus_label), false},
              {ids.start_focus, labels.start_focus, true},
              {ids.user, labels.not_logged_in, true},
              {ids.show, labels.show_window, true},
              {ids.quit, labels.quit, true},
          },
      .menu_on_left_click = false,
      .on_menu_item = [handles](std::string_view id) { on_tray_menu_event(handles, id); },
      .on_icon_event = [handles](const TrayIconEvent& e) { on_tray_icon_event(handles, e); },
  };
  Tray& tray = state.platform.tray();
  DW_CHECK(tray.build_tray(std::move(spec)));
  *state.tray_items->write() = ids;
  if (!tray.tray_host_present()) {
    log::warn(kShellLogTarget,
              "桌面没有可显示托盘图标的系统托盘: 程序继续运行，关闭主窗口将退出程序");
  }
  return ok();
}

void on_tray_menu_event(const TrayHandles& tray, std::string_view item_id) {
  Windows& windows = tray.platform->windows();
  const TrayItems& ids = kTrayItemIds;
  if (item_id == ids.start_focus) {
    if (bring_main_window(windows)) navigate(windows, "/focus");
  } else if (item_id == ids.show) {
    bring_main_window(windows);
  } else if (item_id == ids.user) {
    if (!bring_main_window(windows)) return;
    const bool signed_in = tray.user->read()->name.has_value();
    navigate(windows, signed_in ? "/profile" : "/login");
  } else if (item_id == ids.quit) {
    tray.platform->shell().request_exit(0);
  }
}

void on_tray_icon_event(const TrayHandles& tray, const TrayIconEvent& event) {
  if (event.kind != TrayIconEvent::Kind::kClick || event.state != ButtonState::kUp) return;
  const TodayTotals totals = get_today_totals(*tray.db, *tray.clock);
  const std::string focus_label = tray.labels->read()->focus_label;
  (void)post_tray_title(tray, today_tray_title(totals, focus_label));
  if (event.button == MouseButton::kLeft) bring_main_window(tray.platform->windows());
}

void on_global_shortcut(Platform& platform, ShortcutState state) {
  if (state != ShortcutState::kPressed) return;
  Windows& windows = platform.windows();
  if (bring_main_window(windows)) navigate(windows, "/focus");
}

}  // namespace dw
