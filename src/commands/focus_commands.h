#pragma once
// The focus commands: sessions, breaks, the return to the main window, focus rules and
// milestone notices.

#include "commands/command.h"

namespace dw {

void register_focus_commands(CommandTable& table);

}  // namespace dw
