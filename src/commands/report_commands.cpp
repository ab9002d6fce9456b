#include "commands/report_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/app_state.h"
#include "core/date_argument.h"
#include "reports/app_categories.h"
#include "reports/app_weekly_trend.h"
#include "reports/categories.h"
#include "reports/custom_range_report.h"
#include "reports/daily_summary.h"
#include "reports/export.h"
#include "reports/heatmap.h"
#include "reports/monthly_report.h"
#include "reports/rules.h"
#include "reports/timeline.h"
#include "reports/top_apps.h"
#include "reports/web_stats.h"
#include "reports/weekly_report.h"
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

struct DayRange {
  Day first;
  Day last;
};

// Reads a range's two date arguments, the start first; an unreadable one is answered with its
// prefix and the parser's reason.
Result<DayRange> date_range_arguments(const CommandArgs& args, std::string_view start_prefix,
                                      std::string_view end_prefix) {
  DW_TRY(std::string start_text, args.get<std::string>("startDate"));
  DW_TRY(std::string end_text, args.get<std::string>("endDate"));
  auto first = parse_date_argument(start_text);
  if (!first.ok()) return command_failed(start_prefix, first.error());
  auto last = parse_date_argument(end_text);
  if (!last.ok()) return command_failed(end_prefix, last.error());
  return DayRange{*first, *last};
}

template <class T>
Result<Json> list_or_failed(const Result<std::vector<T>>& list, std::string_view what) {
  if (!list.ok()) return command_failed(what, list.error());
  return json_array_of(*list);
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

Result<Json> get_timeline_command(Database& db, const Clock& clock, const CommandArgs& args) {
  DW_TRY(Day day, date_argument(args, "date", "日期格式错误"));
  return list_or_failed(timeline(db, day, clock.now()), "获取时间线失败");
}

Result<Json> get_domain_stats_command(Database& db, const CommandArgs& args) {
  DW_TRY(Day day, date_argument(args, "date", "日期格式错误"));
  return list_or_failed(domain_stats(db, day, day), "获取域名统计失败");
}

Result<Json> get_domain_stats_range_command(Database& db, const CommandArgs& args) {
  DW_TRY(DayRange range, date_range_arguments(args, "start_date 格式错误", "end_date 格式错误"));
  return list_or_failed(domain_stats(db, range.first, range.last), "获取域名范围统计失败");
}

Result<Json> get_page_stats_command(Database& db, const CommandArgs& args) {
  DW_TRY(Day day, date_argument(args, "date", "日期格式错误"));
  return list_or_failed(page_stats(db, day, day), "获取页面统计失败");
}

Result<Json> get_page_stats_range_command(Database& db, const CommandArgs& args) {
  DW_TRY(DayRange range, date_range_arguments(args, "start_date 格式错误", "end_date 格式错误"));
  return list_or_failed(page_stats(db, range.first, range.last), "获取页面范围统计失败");
}

Result<Json> get_weekly_report_command(Database& db, const CommandArgs& args) {
  DW_TRY(Day week_start, date_argument(args, "weekStart", "日期格式错误"));
  auto report = weekly_report(db, week_start);
  if (!report.ok()) return command_failed("获取周报告失败", report.error());
  return to_json(*report);
}

Result<Json> get_monthly_report_command(Database& db, const CommandArgs& args) {
  DW_TRY(int32_t year, args.get<int32_t>("year"));
  DW_TRY(uint32_t month, args.get<uint32_t>("month"));
  const auto days = month_days(year, month);
  if (!days) return command_failed("获取月报告失败", "Invalid parameter name: 无效的年月");
  auto report = monthly_report(db, year, month, *days);
  if (!report.ok()) return command_failed("获取月报告失败", report.error());
  return to_json(*report);
}

Result<Json> get_custom_range_report_command(Database& db, const CommandArgs& args) {
  DW_TRY(std::string start_date, args.get<std::string>("startDate"));
  DW_TRY(std::string end_date, args.get<std::string>("endDate"));
  auto report = custom_range_report(db, std::move(start_date), std::move(end_date));
  if (!report.ok()) return command_failed("获取自定义报告失败", report.error());
  return to_json(*report);
}

Result<Json> get_heatmap_data_command(Database& db, const CommandArgs& args) {
  DW_TRY(DayRange range, date_range_arguments(args, "开始日期格式错误", "结束日期格式错误"));
  return list_or_failed(heatmap(db, range.first, range.last), "获取热力图失败");
}

Result<Json> export_data_command(Database& db, const Clock& clock, const CommandArgs& args) {
  DW_TRY(std::string format, args.get<std::string>("format"));
  DW_TRY(std::optional<std::string> start_date, args.get_optional<std::string>("startDate"));
  DW_TRY(std::optional<std::string> end_date, args.get_optional<std::string>("endDate"));
  const ExportRange range = export_range(start_date, end_date, clock);
  if (std::chrono::sys_days(range.first) > std::chrono::sys_days(range.last)) {
    return Error{"起始日期不能晚于结束日期"};
  }
  auto rows = export_rows(db, range);
  if (!rows.ok()) return command_failed("导出数据失败", rows.error());
  if (format == "csv") return Json(export_csv(*rows));
  if (format == "json") return Json(write_export_rows_json(*rows));
  return Error{"不支持的导出格式，请使用 json 或 csv"};
}

Result<Json> get_app_weekly_trend_command(Database& db, const Clock& clock,
                                          const CommandArgs& args) {
  DW_TRY(std::string app_id, args.get<std::string>("appId"));
  return list_or_failed(app_weekly_trend(db, clock, app_id), "获取周趋势失败");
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
  on_db_no_args("get_detected_apps", get_detected_apps_command);
  on_db("add_rule", add_rule_command);
  on_db("update_rule", update_rule_command);
  on_db("delete_rule", delete_rule_command);
  on_db("check_distraction", check_distraction_command);
  on_db("get_domain_stats", get_domain_stats_command);
  on_db("get_domain_stats_range", get_domain_stats_range_command);
  on_db("get_page_stats", get_page_stats_command);
  on_db("get_page_stats_range", get_page_stats_range_command);
  on_db("get_weekly_report", get_weekly_report_command);
  on_db("get_monthly_report", get_monthly_report_command);
  on_db("get_custom_range_report", get_custom_range_report_command);
  on_db("get_heatmap_data", get_heatmap_data_command);
  // Commands that also read the program's clock.
  const auto on_db_clock = [&table](
                               std::string_view name,
                               Result<Json> (*body)(Database&, const Clock&, const CommandArgs&)) {
    table.add(name, [body](AppState& state, const CommandArgs& args) {
      return body(*state.db, state.clock, args);
    });
  };
  on_db_clock("set_app_category", set_app_category_command);
  on_db_clock("get_timeline", get_timeline_command);
  on_db_clock("export_data", export_data_command);
  on_db_clock("get_app_weekly_trend", get_app_weekly_trend_command);
}

}  // namespace dw
