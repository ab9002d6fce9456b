#include "platform/linux/gtk_shell.h"

#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdlib>

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/command_bridge.h"
#include "platform/linux/keybinder_shortcuts.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/main_window.h"
#include "platform/linux/page_view.h"
#include "platform/linux/plugin_services.h"
#include "platform/linux/services/operation_router.h"
#include "platform/linux/services/shell_services.h"
#include "platform/linux/single_instance.h"
#include "platform/linux/wayland_session.h"
#include "platform/linux/x11_probe.h"

namespace dw::desktop {

GtkShell::GtkShell(ShellParts parts) : parts_(std::move(parts)) {}

GtkShell::~GtkShell() {
  if (loop_ != nullptr) g_main_loop_unref(loop_);
}

Result<int> GtkShell::run_event_loop(AppContext context, ShellHooks hooks) {
  if (running_) return make_error("the event loop is running already");
  running_ = true;

  g_set_prgname("dayweaver");
  g_set_application_name(std::string(kProductName).c_str());
  // The probes read other applications' windows through X11; GDK must be on the same display.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return make_error(fmt::format("无法打开 X11 显示 {}: 需要 X11 会话或 Xwayland",
                                  display != nullptr ? display : "(DISPLAY 未设置)"));
  }
  install_x_error_handler();
  if (wayland_session()) {
    log::warn(kShellLogTarget, "Wayland 会话: 无法读取其他应用的窗口，活动记录需要 X11 会话");
  }

  context_.emplace(std::move(context));
  hooks_ = std::move(hooks);
  register_plugin_services(PluginServices{
      .open_pattern = context_->shell_open.text(),
      .shortcuts = parts_.shortcuts,
      .autostart_args = parts_.autostart_args,
      .updater_configured = context_->config.updater.enabled(),
  });

  bridge_ =
      std::make_unique<CommandBridge>(parts_.main, context_->access, [this](CommandCall call) {
        if (hooks_.on_command) {
          hooks_.on_command(std::move(call));
        } else {
          call.answer(make_error("the application is still starting"));
        }
      });
  services_ = std::make_unique<ShellServices>(ShellServiceParts{
      .context = *context_,
      .window = parts_.window,
      .deliver_event = [this](std::string_view name,
                              const Json& payload) { return bridge_->emit(name, payload); },
      .request_exit = [this](std::optional<int32_t> code) { request_exit(code); },
      .shortcuts = parts_.shortcuts,
      .autostart = parts_.autostart,
      .opener = parts_.opener,
      .notifications = parts_.notifications,
      .icon_dir = parts_.icon_dir,
      .directories = xdg_base_directories(),
      .updater = shipped_updater_settings(context_->config.updater),
  });
  router_ = std::make_unique<OperationRouter>(parts_.main, services_->operations());
  bridge_->set_operations([this](const std::string& name, const std::string& args,
                                 std::function<void(Result<Json>)> answer) {
    router_->run(name, args, std::move(answer));
  });
  GtkWidget* view = create_page_view(PageViewSetup{
      .context = *context_,
      .bridge = *bridge_,
      .app_data_dir =
          [this] { return parts_.paths.app_data_dir().value_or(std::filesystem::path()); },
  });
  parts_.window.create(view, context_->default_window_icon, *bridge_,
                       [this](const RunEvent& event) { deliver(event); });
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), program_page_url(kMainWindow.url).c_str());

  if (parts_.instance != nullptr) parts_.instance->listen([this] { deliver(ReopenEvent{}); });
  // A session that ends, or a plain kill, asks for an orderly exit like the tray's quit does.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(signal, &GtkShell::on_signal, this);
  }

  loop_ = g_main_loop_new(nullptr, FALSE);
  if (hooks_.setup) hooks_.setup();
  parts_.window.show_at_start();
  deliver(ReadyEvent{});
  g_main_loop_run(loop_);

  deliver(ExitEvent{});
  parts_.main.close();
  return exit_code_.value_or(0);
}

void GtkShell::request_exit(std::optional<int32_t> code) {
  (void)parts_.main.post([this, code] {
    if (exiting_) return;
    exiting_ = true;
    exit_code_ = code;
    deliver(ExitRequestedEvent{code});
    g_main_loop_quit(loop_);
  });
}

int GtkShell::on_signal(void* self) {
  log::info(kShellLogTarget, "收到结束信号，正在退出");
  static_cast<GtkShell*>(self)->request_exit(std::nullopt);
  return G_SOURCE_CONTINUE;
}

void GtkShell::deliver(const RunEvent& event) {
  if (hooks_.on_run_event) hooks_.on_run_event(event);
}

}  // namespace dw::desktop
