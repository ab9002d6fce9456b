#include "platform/linux/plugin_services.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/keybinder_shortcuts.h"

namespace dw::desktop {

void register_plugin_services(const PluginServices& s) {
  log::debug(kShellLogTarget, "插件服务已注册: shell open={}", s.open_pattern);
  log::debug(kShellLogTarget, "插件服务已注册: notification");
  s.shortcuts.start();
  log::debug(kShellLogTarget, "插件服务已注册: global-shortcut");
  log::info(kShellLogTarget, "插件服务已注册: dialog（程序的功能不使用它）");
  log::debug(kShellLogTarget, "插件服务已注册: fs");
  log::debug(kShellLogTarget, "插件服务已注册: autostart args={}",
             fmt::join(s.autostart_args, " "));
  log::info(kShellLogTarget, "插件服务已注册: updater（程序的功能不使用它）configured={}",
            s.updater_configured);
  log::debug(kShellLogTarget, "插件服务已注册: process");
}

}  // namespace dw::desktop
