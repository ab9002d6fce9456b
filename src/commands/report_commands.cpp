#include "commands/report_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/app_state.h"
#include "core/date_argument.h"
#include "reports/app_categories.h"
#include "reports/categories.h"
#include "reports/daily_summary.h"
#include "reports/rules.h"
#include "reports/top_apps.h"
#include "storage/classification_records.h"
#include "storage/event_window.h"
#include "storage/record_json.h"
#include "storage/report_records.h"

namespace dw {

namespace {

// Reads a date argument; an unreadable one is answered with `prefix` and the parser's reason.
Result<Day> date_argument(const CommandArgs& args, std::string_view key, std::string_view prefix) {
  DW_TRY(std::string text, args.get<std::string>(key));
  auto day = parse_date_argument(text);
  if (!day.ok()) return command_failed(prefix, day.error());
  return *day;
}

}  // namespace

Result<Json> get_daily_summary_command(Database& db, const CommandArgs& args) {
  DW_TRY(Day day, date_argument(args, "date", "日期格式错误"));
  auto summary = compute_daily_summary(db, day);
  if (!summary.ok()) return command_failed("获取日汇总失败", summary.error());
  return to_json(*summary);
}

Result<Json> get_top_apps_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string date, args.get<std::string>("date"));
  DW_TRY(uint64_t limit, args.get<uint64_t>("limit"));
  auto day = parse_date_argument(date);
  if (!day.ok()) return command_failed("日期格式错误", day.error());
  auto conn = db.lock();
  auto apps = top_apps_in_window(conn, day_window(*day), limit);
  if (!apps.ok()) return command_failed("获取应用排行失败", apps.error());
  return write_top_apps_json(*apps);
}

Result<Json> get_top_apps_range_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string start_text, args.get<std::string>("startDate"));
  DW_TRY(std::string end_text, args.get<std::string>("endDate"));
  DW_TRY(uint64_t limit, args.get<uint64_t>("limit"));
  auto first = parse_date_argument(start_text);
  if (!first.ok()) return command_failed("start_date 格式错误", first.error());
  auto last = parse_date_argument(end_text);
  if (!last.ok()) return command_failed("end_date 格式错误", last.error());
  auto conn = db.lock();
  auto apps = top_apps_in_window(conn, days_window(*first, *last), limit);
  if (!apps.ok()) return command_failed("获取应用排行失败", apps.error());
  return write_top_apps_json(*apps);
}

Result<Json> get_categories_command(Database& db) {
  auto categories = list_categories(db);
  if (!categories.ok()) return command_failed("获取分类失败", categories.error());
  return json_array_of(*categories);
}

Result<Json> add_category_command(Database& db, const CommandArgs& args) {
  DW_TRY(Category category, args.get<Category>("category"));
  return null_or_failed(add_category(db, category), "添加分类失败");
}

Result<Json> update_category_command(Database& db, const CommandArgs& args) {
  DW_TRY(Category category, args.get<Category>("category"));
  return null_or_failed(update_category(db, category), "更新分类失败");
}

Result<Json> delete_category_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string category_id, args.get<std::string>("categoryId"));
  return null_or_failed(delete_category(db, category_id), "删除分类失败");
}

Result<Json> get_user_app_categories_command(Database& db) {
  auto overrides = list_user_app_categories(db);
  if (!overrides.ok()) return command_failed("获取用户分类映射失败", overrides.error());
  return json_array_of(*overrides);
}

Result<Json> set_app_category_command(Database& db, const Clock& clock, const CommandArgs& args) {
  DW_TRY(std::string app_id, args.get<std::string>("appId"));
  DW_TRY(std::string category_id, args.get<std::string>("categoryId"));
  DW_TRY(std::optional<std::string> custom_name, args.get_optional<std::string>("customName"));
  return null_or_failed(set_app_category(db, clock, app_id, category_id, custom_name),
                        "设置应用分类失败");
}

Result<Json> get_detected_apps_command(Database& db) {
  auto apps = list_detected_apps(db);
  if (!apps.ok()) return command_failed("获取应用列表失败", apps.error());
  return json_array_of(*apps);
}

Result<Json> add_rule_command(Database& db, const CommandArgs& args) {
  DW_TRY(Rule rule, args.get<Rule>("rule"));
  return null_or_failed(add_rule(db, rule), "添加规则失败");
}

Result<Json> update_rule_command(Database& db, const CommandArgs& args) {
  DW_TRY(Rule rule, args.get<Rule>("rule"));
  return null_or_failed(update_rule(db, rule), "更新规则失败");
}

Result<Json> delete_rule_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string rule_id, args.get<std::string>("ruleId"));
  return null_or_failed(delete_rule(db, rule_id), "删除规则失败");
}

Result<Json> check_distraction_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string app_id, args.get<std::string>("appId"));
  DW_TRY(std::optional<std::string> domain, args.get_optional<std::string>("domain"));
  auto distraction = is_distraction(db, app_id, domain);
  if (!distraction.ok()) return command_failed("获取屏蔽规则失败", distraction.error());
  return Json(*distraction);
}

void register_report_commands(CommandTable& table) {
  // Commands on the database alone.
  const auto on_db = [&table](std::string_view name,
                              Result<Json> (*body)(Database&, const CommandArgs&)) {
    table.add(name,
              [body](AppState& state, const CommandArgs& args) { return body(*state.db, args); });
  };
  const auto on_db_no_args = [&table](std::string_view name, Result<Json> (*body)(Database&)) {
    table.add(name, [body](AppState& state, const CommandArgs&) { return body(*state.db); });
  };
  on_db("get_daily_summary", get_daily_summary_command);
  on_db("get_top_apps", get_top_apps_command);
  on_db("get_top_apps_range", get_top_apps_range_command);
  on_db_no_args("get_categories", get_categories_command);
  on_db("add_category", add_category_command);
  on_db("update_category", update_category_command);
  on_db("delete_category", delete_category_command);
  on_db_no_args("get_user_app_categories", get_user_app_categories_command);
  table.add("set_app_category", [](AppState& state, const CommandArgs& args) {
    return set_app_category_command(*state.db, state.clock, args);
  });
  on_db_no_args("get_detected_apps", get_detected_apps_command);
  on_db("add_rule", add_rule_command);
  on_db("update_rule", update_rule_command);
  on_db("delete_rule", delete_rule_command);
  on_db("check_distraction", check_distraction_command);
}

}  // namespace dw
