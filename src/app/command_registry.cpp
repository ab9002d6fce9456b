#include "app/command_registry.h"

#include "app/commands.h"
#include "gamification/commands.h"
#include "reports/commands.h"
#include "storage/commands.h"
#include "tracking/commands.h"
#include "tracking/focus_commands.h"

namespace dw {

CommandTable build_command_table() {
  CommandTable table;
  register_app_commands(table);
  register_storage_commands(table);
  register_reports_commands(table);
  register_gamification_commands(table);
  register_tracking_commands(table);
  register_focus_commands(table);
  return table;
}

const CommandTable& command_table() {
  static const CommandTable table = build_command_table();
  return table;
}

}  // namespace dw
