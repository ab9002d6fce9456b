#include "platform/linux/services/shell_service.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

Result<Json> ShellService::open(const CommandArgs& args) {
  DW_TRY(std::string target, args.get<std::string>("path"));
  DW_TRY(auto with, args.get_optional<std::string>("with"));
  // A program named by the page would run whatever it names.
  if (with) return service_error(kOpenWithRefused);
  // A NUL would cut the target short on its way to the handler: the pattern saw another text.
  if (target.find('\0') != std::string::npos || !pattern_.matches(target)) {
    log::info(kShellLogTarget, "页面请求打开的目标不被允许: {}", target);
    return service_error(kOpenRefused);
  }
  auto opened = opener_.open_target(target);
  if (!opened.ok()) {
    log::warn(kShellLogTarget, "{}: {}", kOpenFailed, opened.error());
    return service_error(kOpenFailed);
  }
  return Json();
}

void ShellService::add_to(OperationTable& table) {
  add_operations(table, "shell",
                 {{"open", on_worker([this](const CommandArgs& a) { return open(a); })}});
}

}  // namespace dw::desktop
