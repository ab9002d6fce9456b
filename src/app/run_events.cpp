#include "app/run_events.h"

#include <fmt/format.h>

#include "app/exit_tracker.h"
#include "config/app_config.h"
#include "core/log.h"
#include "core/log_targets.h"

namespace dw {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

void record_exit(ExitTracker* tracker, std::optional<int32_t> code, std::string_view reason) {
  if (!tracker) return;
  auto held = tracker->lock();
  record_graceful_exit(held, code, reason);
}

void on_window_event(Platform& platform, const WindowEvent& event) {
  const std::string& label = event.label;
  std::visit(
      Overloaded{
          [&](const WindowResized& e) {
            log::debug(kShellLogTarget, "窗口事件: resized label={} width={} height={}", label,
                       e.width, e.height);
          },
          [&](const WindowMoved& e) {
            log::debug(kShellLogTarget, "窗口事件: moved label={} x={} y={}", label, e.x, e.y);
          },
          [&](const WindowCloseRequested& e) {
            log::info(kShellLogTarget, "窗口事件: close_requested label={}", label);
            if (e.prevent_close) e.prevent_close();
            Windows& windows = platform.windows();
            if (!windows.window_exists(label)) return;
            if (!platform.tray().tray_host_present()) {
              // Hidden without a tray, nothing could bring the window back or end the program.
              log::info(kShellLogTarget, "窗口事件: 没有系统托盘，关闭窗口即退出 label={}", label);
              platform.shell().request_exit(0);
              return;
            }
            (void)windows.hide_window(label);
            log::info(kShellLogTarget, "窗口事件: hidden_to_tray label={}", label);
          },
          [&](const WindowDestroyed&) {
            log::warn(kShellLogTarget, "窗口事件: destroyed label={}", label);
          },
          [&](const WindowFocusChanged& e) {
            log::info(kShellLogTarget, "窗口事件: focused label={} focused={}", label, e.focused);
          },
          [](const OtherWindowEvent&) {},
      },
      event.what);
}

}  // namespace

void handle_run_event(Platform& platform, ExitTracker* exit_tracker, const RunEvent& event) {
  std::visit(Overloaded{
                 [&](const ExitEvent&) {
                   log::info(kShellLogTarget, "应用生命周期: exit");
                   record_exit(exit_tracker, 0, "exit_event");
                 },
                 [&](const ExitRequestedEvent& e) {
                   log::info(kShellLogTarget, "应用生命周期: exit_requested code={}",
                             e.code ? fmt::format("Some({})", *e.code) : std::string("None"));
                   record_exit(exit_tracker, e.code, "exit_requested");
                 },
                 [&](const WindowEvent& e) { on_window_event(platform, e); },
                 [](const ReadyEvent&) { log::info(kShellLogTarget, "应用生命周期: ready"); },
                 [](const ResumedEvent&) { log::info(kShellLogTarget, "应用生命周期: resumed"); },
                 [&](const ReopenEvent&) {
                   Windows& windows = platform.windows();
                   if (!windows.window_exists(kMainWindowLabel)) return;
                   (void)windows.show_window(kMainWindowLabel);
                   (void)windows.focus_window(kMainWindowLabel);
                 },
                 [](const OtherRunEvent&) {},
             },
             event);
}

}  // namespace dw
