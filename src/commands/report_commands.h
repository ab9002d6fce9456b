#pragma once
// The commands of the daily summary, the application ranking, categories, per-application
// categories, the detected-applications list and classification rules.

#include "commands/command.h"
#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// The command bodies on a bare database, for the handlers and for tests.
Result<Json> get_daily_summary_command(Database& db, const CommandArgs& args);
Result<Json> get_top_apps_command(Database& db, const CommandArgs& args);
Result<Json> get_top_apps_range_command(Database& db, const CommandArgs& args);
Result<Json> get_categories_command(Database& db);
Result<Json> add_category_command(Database& db, const CommandArgs& args);
Result<Json> update_category_command(Database& db, const CommandArgs& args);
Result<Json> delete_category_command(Database& db, const CommandArgs& args);
Result<Json> get_user_app_categories_command(Database& db);
Result<Json> set_app_category_command(Database& db, const Clock& clock, const CommandArgs& args);
Result<Json> get_detected_apps_command(Database& db);
Result<Json> add_rule_command(Database& db, const CommandArgs& args);
Result<Json> update_rule_command(Database& db, const CommandArgs& args);
Result<Json> delete_rule_command(Database& db, const CommandArgs& args);
Result<Json> check_distraction_command(Database& db, const CommandArgs& args);

void register_report_commands(CommandTable& table);

}  // namespace dw
