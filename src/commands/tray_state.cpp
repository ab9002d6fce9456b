#include "commands/tray_state.h"

namespace dw {

TrayLabels default_tray_labels() {
  return TrayLabels{
      .focus_label = "专注",
      .focus_remaining = "专注剩余",
      .start_focus = "▶ 开始专注 (25分钟)",
      .not_logged_in = "未登录",
      .show_window = "显示窗口",
      .quit = "退出 Dayweaver",
  };
}

}  // namespace dw
