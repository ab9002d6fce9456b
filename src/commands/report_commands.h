#pragma once
// The report commands (daily summary, application ranking, timeline, web statistics, weekly,
// monthly and custom range reports, heatmap, export, weekly trend), categories, per-application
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
Result<Json> get_timeline_command(Database& db, const Clock& clock, const CommandArgs& args);
Result<Json> get_domain_stats_command(Database& db, const CommandArgs& args);
Result<Json> get_domain_stats_range_command(Database& db, const CommandArgs& args);
Result<Json> get_page_stats_command(Database& db, const CommandArgs& args);
Result<Json> get_page_stats_range_command(Database& db, const CommandArgs& args);
Result<Json> get_weekly_report_command(Database& db, const CommandArgs& args);
Result<Json> get_monthly_report_command(Database& db, const CommandArgs& args);
Result<Json> get_custom_range_report_command(Database& db, const CommandArgs& args);
Result<Json> get_heatmap_data_command(Database& db, const CommandArgs& args);
Result<Json> export_data_command(Database& db, const Clock& clock, const CommandArgs& args);
Result<Json> get_app_weekly_trend_command(Database& db, const Clock& clock,
                                          const CommandArgs& args);

void register_report_commands(CommandTable& table);

}  // namespace dw
