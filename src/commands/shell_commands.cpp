#include "commands/shell_commands.h"

#include "commands/app_state.h"
#include "commands/log_frontend.h"
#include "commands/qrcode_lookup.h"
#include "commands/tray_retitle.h"
#include "commands/tray_state.h"

namespace dw {

namespace {

// The user item's text: the name when one is known (the empty one too), else the label.
std::string user_item_text(const TrayUser& user, const TrayLabels& labels) {
  return user.name.value_or(labels.not_logged_in);
}

Result<Json> set_tray_labels(AppState& state, const CommandArgs& args) {
  DW_TRY(TrayLabels labels, args.get_with<TrayLabels>("labels", read_tray_labels));
  *state.tray_labels->write() = labels;
  auto items = state.tray_items->read();
  if (*items) {
    const TrayItems& ids = **items;
    retitle_tray_item(state, ids.start_focus, labels.start_focus);
    retitle_tray_item(state, ids.show, labels.show_window);
    retitle_tray_item(state, ids.quit, labels.quit);
    auto user = state.tray_user->read();
    retitle_tray_item(state, ids.user, user_item_text(*user, labels));
  }
  return Json();
}

// Records the user (absent: nobody) and shows it in the menu.
Result<Json> set_tray_user(AppState& state, std::optional<std::string> name) {
  state.tray_user->write()->name = name;
  std::string not_logged_in = state.tray_labels->read()->not_logged_in;
  auto items = state.tray_items->read();
  if (*items) retitle_tray_item(state, (*items)->user, name.value_or(std::move(not_logged_in)));
  return Json();
}

Result<Json> update_tray_user(AppState& state, const CommandArgs& args) {
  DW_TRY(std::optional<std::string> name, args.get_optional<std::string>("name"));
  return set_tray_user(state, std::move(name));
}

Result<Json> clear_tray_user(AppState& state, const CommandArgs&) {
  return set_tray_user(state, std::nullopt);
}

Result<Json> send_notification(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string title, args.get<std::string>("title"));
  DW_TRY(std::string body, args.get<std::string>("body"));
  state.platform.notifications().show_notification(
      Notification{.title = std::move(title), .body = std::move(body), .sound = "default"});
  return Json();
}

Result<Json> enable_autostart(AppState& state, const CommandArgs&) {
  if (auto r = state.platform.autostart().enable_autostart(); !r.ok()) {
    return command_failed("启用自启动失败", r.error());
  }
  return Json(true);
}

Result<Json> disable_autostart(AppState& state, const CommandArgs&) {
  if (auto r = state.platform.autostart().disable_autostart(); !r.ok()) {
    return command_failed("禁用自启动失败", r.error());
  }
  return Json(true);
}

Result<Json> is_autostart_enabled(AppState& state, const CommandArgs&) {
  auto enabled = state.platform.autostart().autostart_enabled();
  if (!enabled.ok()) return command_failed("检查自启动状态失败", enabled.error());
  return Json(*enabled);
}

Result<Json> resolve_wechat_qrcode_url(AppState&, const CommandArgs& args) {
  DW_TRY(std::string url, args.get<std::string>("authorizeUrl"));
  DW_TRY(std::string data_url, resolve_qrcode_data_url(url));
  return Json(std::move(data_url));
}

}  // namespace

void register_shell_commands(CommandTable& table) {
  table.add("log_frontend", log_frontend);
  table.add("set_tray_labels", set_tray_labels);
  table.add("update_tray_user", update_tray_user);
  table.add("clear_tray_user", clear_tray_user);
  table.add("send_notification", send_notification);
  table.add("is_autostart_enabled", is_autostart_enabled);
  table.add("enable_autostart", enable_autostart);
  table.add("disable_autostart", disable_autostart);
  table.add("resolve_wechat_qrcode_url", resolve_wechat_qrcode_url);
}

}  // namespace dw
