#include "commands/tray_state.h"

#include "core/json_decode.h"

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

Result<void> read_tray_labels(const Json& value, TrayLabels& out) {
  TrayLabels read;
  DW_CHECK(RecordReader("TrayLabels")
               .required("focusLabel", read.focus_label)
               .required("focusRemaining", read.focus_remaining)
               .required("startFocus", read.start_focus)
               .required("notLoggedIn", read.not_logged_in)
               .required("showWindow", read.show_window)
               .required("quit", read.quit)
               .read(value));
  out = std::move(read);
  return {};
}

}  // namespace dw
