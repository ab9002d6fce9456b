#pragma once
// The commands of backup, restore and data maintenance: the bulk readers, the restore import,
// the database copy, clearing, row counts and the database description.

#include "commands/command.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// The command bodies on a bare database, for the handlers, tests and benchmarks.
Result<Json> import_restore_data_command(Database& db, const CommandArgs& args);
Result<Json> get_events_since_command(Database& db, const Clock& clock, const CommandArgs& args);
Result<Json> get_local_data_counts_command(Database& db);
Result<Json> get_database_info_command(Database& db);

void register_backup_commands(CommandTable& table);

}  // namespace dw
