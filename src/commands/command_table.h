#pragma once
// Every routed command, gathered from the subsystems.

#include "commands/command.h"

namespace dw {

CommandTable build_command_table();
// Built once, on first use.
const CommandTable& command_table();

}  // namespace dw
