#include "platform/linux/services/resources_service.h"

#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

void ResourcesService::add_to(OperationTable& table) {
  add_operations(table, "resources",
                 {
                     {"close", on_main_thread([this](const CommandArgs& args) -> Result<Json> {
                        DW_TRY(uint32_t rid, args.get<uint32_t>("rid"));
                        for (const CloseResource& close : closers_) {
                          if (close(rid)) return Json();
                        }
                        return service_error(kResourceNotFound);
                      })},
                 });
}

}  // namespace dw::desktop
