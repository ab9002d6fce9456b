#include "app/commands.h"

#include "app/log_frontend.h"

namespace dw {

void register_app_commands(CommandTable& table) { table.add("log_frontend", log_frontend); }

}  // namespace dw
