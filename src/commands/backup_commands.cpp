#include "commands/backup_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "backup/backup_readers.h"
#include "backup/data_maintenance.h"
#include "backup/restore_document.h"
#include "backup/restore_import.h"
#include "commands/app_state.h"
#include "commands/report_commands.h"
#include "storage/record_json.h"
#include "tracking/app_icons.h"

namespace dw {

namespace {

template <class T>
Result<Json> list_reply(Result<std::vector<T>> rows, std::string_view failure) {
  if (!rows.ok()) return command_failed(failure, rows.error());
  return json_array_of(*rows);
}

Result<std::optional<std::string>> since_argument(const CommandArgs& args) {
  return args.get_optional<std::string>("since");
}

Result<Json> get_all_apps(AppState& app, const CommandArgs&) {
  return list_reply(read_all_apps(*app.db, app.app_data_dir / kIconDirName), "获取应用列表失败");
}

Result<Json> get_all_rules(AppState& app, const CommandArgs&) {
  return list_reply(read_all_rules(*app.db), "获取规则失败");
}

Result<Json> get_daily_aggs_since(AppState& app, const CommandArgs& args) {
  DW_TRY(auto since, since_argument(args));
  return list_reply(read_daily_aggs_since(*app.db, since), "获取日汇总失败");
}

Result<Json> get_heatmap_hourly_since(AppState& app, const CommandArgs& args) {
  DW_TRY(auto since, since_argument(args));
  return list_reply(read_heatmap_hourly_since(*app.db, since), "获取热力图数据失败");
}

Result<Json> get_goal_progress_since(AppState& app, const CommandArgs& args) {
  DW_TRY(auto since, since_argument(args));
  return list_reply(read_goal_progress_since(*app.db, since), "获取目标进度失败");
}

Result<Json> get_point_logs_since(AppState& app, const CommandArgs& args) {
  DW_TRY(auto since, since_argument(args));
  return list_reply(read_point_logs_since(*app.db, app.clock, since), "获取积分记录失败");
}

Result<Json> backup_database_command(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string dest, args.get<std::string>("destPath"));
  return null_or_failed(backup_database(*app.db, dest), "备份数据库失败");
}

Result<Json> clear_data_command(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string text, args.get<std::string>("scope"));
  const std::optional<ClearScope> scope = parse_clear_scope(text);
  if (!scope) {
    return Error{"无效的清理范围: " + text + "，允许的值: activity, gamification, all"};
  }
  return null_or_failed(clear_data(*app.db, *scope), "清理数据失败");
}

}  // namespace

Result<Json> import_restore_data_command(Database& db, const CommandArgs& args) {
  DW_TRY(RestoreData data, args.get<RestoreData>("data"));
  auto result = import_restore_data(db, data);
  if (!result.ok()) return command_failed("导入恢复数据失败", result.error());
  return to_json(*result);
}

Result<Json> get_events_since_command(Database& db, const Clock& clock, const CommandArgs& args) {
  DW_TRY(auto since, since_argument(args));
  auto text = read_events_since_json(db, clock, since);
  if (!text.ok()) return command_failed("获取活动事件失败", text.error());
  return Json::raw(std::move(text).value());
}

Result<Json> get_local_data_counts_command(Database& db) {
  auto counts = local_data_counts(db);
  if (!counts.ok()) return command_failed("获取数据行数失败", counts.error());
  return to_json(*counts);
}

Result<Json> get_database_info_command(Database& db) { return to_json(database_info(db)); }

void register_backup_commands(CommandTable& table) {
  table.add("get_all_apps", get_all_apps);
  // The same list as the categories page reads.
  table.add("get_all_categories",
            [](AppState& app, const CommandArgs&) { return get_categories_command(*app.db); });
  table.add("get_all_rules", get_all_rules);
  table.add("get_events_since", [](AppState& app, const CommandArgs& args) {
    return get_events_since_command(*app.db, app.clock, args);
  });
  table.add("get_all_check_ins", [](AppState& app, const CommandArgs&) {
    return list_reply(read_all_check_ins(*app.db, app.clock), "获取打卡记录失败");
  });
  table.add("get_all_streaks", [](AppState& app, const CommandArgs&) {
    return list_reply(read_all_streaks(*app.db), "获取连续打卡失败");
  });
  table.add("get_all_user_achievements", [](AppState& app, const CommandArgs&) {
    return list_reply(read_all_user_achievements(*app.db, app.clock), "获取用户成就失败");
  });
  table.add("get_point_logs_since", get_point_logs_since);
  table.add("get_goal_progress_since", get_goal_progress_since);
  table.add("get_all_daily_aggs", [](AppState& app, const CommandArgs&) {
    return list_reply(read_daily_aggs_since(*app.db, std::nullopt), "获取日汇总失败");
  });
  table.add("get_daily_aggs_since", get_daily_aggs_since);
  table.add("get_all_heatmap_hourly", [](AppState& app, const CommandArgs&) {
    return list_reply(read_heatmap_hourly_since(*app.db, std::nullopt), "获取热力图数据失败");
  });
  table.add("get_heatmap_hourly_since", get_heatmap_hourly_since);
  table.add("get_all_shield_usage", [](AppState& app, const CommandArgs&) {
    return list_reply(read_all_shield_usage(*app.db), "获取保护卡使用记录失败");
  });
  table.add("import_restore_data", [](AppState& app, const CommandArgs& args) {
    return import_restore_data_command(*app.db, args);
  });
  table.add("get_local_data_counts", [](AppState& app, const CommandArgs&) {
    return get_local_data_counts_command(*app.db);
  });
  table.add("backup_database", backup_database_command);
  table.add("clear_data", clear_data_command);
  table.add("get_database_info",
            [](AppState& app, const CommandArgs&) { return get_database_info_command(*app.db); });
}

}  // namespace dw
