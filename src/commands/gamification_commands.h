#pragma once
#include "commands/command.h"

namespace dw {

// Check-ins, streaks and shields, points and levels.
void register_gamification_commands(CommandTable& table);

}  // namespace dw
