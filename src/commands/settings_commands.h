#pragma once
// The settings commands: get_settings, update_settings, get_kv_setting, set_kv_setting.

#include <functional>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/settings.h"

namespace dw {

// The command bodies on a bare database, for the handlers below and for tests.
Result<Json> get_settings_command(Database& db);
// Reads "settings", saves it, then hands it to `apply` (which may be empty).
Result<Json> update_settings_command(Database& db, const CommandArgs& args,
                                     const std::function<void(const Settings&)>& apply);
Result<Json> get_kv_setting_command(Database& db, const CommandArgs& args);
Result<Json> set_kv_setting_command(Database& db, const CommandArgs& args);

void register_settings_commands(CommandTable& table);

}  // namespace dw
