#pragma once
// The application shell's own commands.

#include "commands/command.h"

namespace dw {

void register_shell_commands(CommandTable& table);

}  // namespace dw
