#include "platform/linux/services/autostart_service.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

// The page gets a fixed text; the cause (a path, the system's error) goes to the log.
template <class T>
Result<T> fixed_error(Result<T> result, std::string_view text) {
  if (result.ok()) return result;
  log::warn(kShellLogTarget, "{}: {}", text, result.error());
  return make_error(std::string(text));
}

}  // namespace

void AutostartService::add_to(OperationTable& table) {
  add_operations(
      table, "autostart",
      {
          {"enable", on_worker([this](const CommandArgs&) -> Result<Json> {
             DW_CHECK(fixed_error(autostart_.enable_autostart(), kAutostartNotEnabled));
             return Json();
           })},
          {"disable", on_worker([this](const CommandArgs&) -> Result<Json> {
             DW_CHECK(fixed_error(autostart_.disable_autostart(), kAutostartNotDisabled));
             return Json();
           })},
          {"is_enabled", on_worker([this](const CommandArgs&) -> Result<Json> {
             DW_TRY(bool on, fixed_error(autostart_.autostart_enabled(), kAutostartNotRead));
             return Json(on);
           })},
      });
}

}  // namespace dw::desktop
