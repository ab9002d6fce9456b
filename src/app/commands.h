#pragma once
// The application shell's own commands.

#include "app/command.h"

namespace dw {

void register_app_commands(CommandTable& table);

}  // namespace dw
