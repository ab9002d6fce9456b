#include "commands/tray_retitle.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/main_thread_request.h"

namespace dw {

void retitle_tray_item(AppState& state, std::string_view item_id, std::string text) {
  Platform* platform = &state.platform;
  auto reply =
      request_on_main_thread<bool>(state.platform.main_thread(), state.clock, kTrayRetitleTimeout,
                                   [platform, id = std::string(item_id), text = std::move(text)] {
                                     (void)platform->tray().set_tray_item_text(id, text);
                                     return true;
                                   });
  if (reply.answered()) return;
  log::warn(kCommandsLogTarget, "托盘菜单项 {} 未能更新: {}", item_id,
            reply.status == MainThreadStatus::kDispatchFailed
                ? std::string_view(reply.dispatch_error)
                : reply.reason());
}

}  // namespace dw
