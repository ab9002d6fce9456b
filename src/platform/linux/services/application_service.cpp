#include "platform/linux/services/application_service.h"

#include "platform/linux/services/events_service.h"

namespace dw::desktop {

void ApplicationService::add_to(OperationTable& table) {
  auto constant = [](Json value) {
    return on_main_thread([value](const CommandArgs&) -> Result<Json> { return value; });
  };
  add_operations(
      table, "app",
      {
          {"version", constant(Json(identity_.version))},
          {"name", constant(Json(identity_.name))},
          {"identifier", constant(Json(identity_.identifier))},
          // Built from source, not as a package.
          {"bundle_type", constant(Json())},
          // The shell is the program's own: it moves with the program's version.
          {"shell_version", constant(Json(identity_.version))},
          {"register_listener", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(uint32_t id, events_.listen(a));
             return Json(id);
           })},
          {"remove_listener",
           on_main_thread([this](const CommandArgs& a) { return events_.unlisten(a); })},
      });
}

}  // namespace dw::desktop
