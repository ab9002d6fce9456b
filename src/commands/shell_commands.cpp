#include "commands/shell_commands.h"

#include "commands/log_frontend.h"

namespace dw {

void register_shell_commands(CommandTable& table) { table.add("log_frontend", log_frontend); }

}  // namespace dw
