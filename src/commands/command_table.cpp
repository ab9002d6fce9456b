#include "commands/command_table.h"

#include "commands/backup_commands.h"
#include "commands/focus_commands.h"
#include "commands/gamification_commands.h"
#include "commands/report_commands.h"
#include "commands/settings_commands.h"
#include "commands/shell_commands.h"
#include "commands/tracking_commands.h"

namespace dw {

CommandTable build_command_table() {
  CommandTable table;
  register_shell_commands(table);
  register_settings_commands(table);
  register_report_commands(table);
  register_gamification_commands(table);
  register_tracking_commands(table);
  register_focus_commands(table);
  register_backup_commands(table);
  return table;
}

const CommandTable& command_table() {
  static const CommandTable table = build_command_table();
  return table;
}

}  // namespace dw
