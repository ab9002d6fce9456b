#include "commands/focus_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/app_state.h"
#include "storage/focus_records.h"
#include "storage/record_json.h"
#include "tracking/distraction_interception.h"
#include "tracking/focus_milestones.h"
#include "tracking/focus_rules.h"
#include "tracking/focus_sessions.h"

namespace dw {

namespace {

Result<Json> start_focus_session_command(AppState& state, const CommandArgs& args) {
  DW_TRY(uint64_t target_sec, args.get<uint64_t>("targetSec"));
  DW_TRY(std::optional<std::string> goal_id, args.get_optional<std::string>("goalId"));
  auto session = start_focus_session(*state.db, state.clock, target_sec, std::move(goal_id));
  if (!session.ok()) return command_failed("开始专注会话失败", session.error());
  // The database lock is released by now: the tracker's lock is always taken first.
  {
    auto tracker = state.tracker->lock();
    reset_focus_working(*tracker);
  }
  return to_json(*session);
}

Result<Json> end_focus_session_command(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string status, args.get<std::string>("status"));
  return null_or_failed(end_focus_session(*state.db, state.clock, status), "结束专注会话失败");
}

Result<Json> get_active_focus_session_command(AppState& state, const CommandArgs&) {
  auto session = find_active_focus_session(*state.db);
  if (!session.ok()) return command_failed("获取专注会话失败", session.error());
  if (!*session) return Json();
  return to_json(**session);
}

Result<Json> get_focus_session_report_command(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string session_id, args.get<std::string>("sessionId"));
  auto report = focus_session_report(*state.db, session_id);
  if (!report.ok()) return command_failed("获取专注报告失败", report.error());
  if (!*report) return Json();
  return to_json(**report);
}

Result<Json> get_focus_history_command(AppState& state, const CommandArgs& args) {
  DW_TRY(uint64_t limit, args.get<uint64_t>("limit"));
  auto history = focus_history(*state.db, limit);
  if (!history.ok()) return command_failed("获取专注历史失败", history.error());
  return json_array_of(*history);
}

Result<Json> focus_grant_break_command(AppState& state, const CommandArgs& args) {
  DW_TRY(uint64_t seconds, args.get<uint64_t>("seconds"));
  auto tracker = state.tracker->lock();
  grant_focus_break(*tracker, state.clock, seconds);
  return Json();
}

Result<Json> focus_return_to_app_command(AppState& state, const CommandArgs&) {
  bring_main_window_to_front(state.platform);
  return Json();
}

Result<Json> get_focus_rules_command(AppState& state, const CommandArgs&) {
  auto rules = load_focus_rules(*state.db);
  if (!rules.ok()) return command_failed("获取专注规则失败", rules.error());
  return Json::array({write_focus_rules_json(rules->block), write_focus_rules_json(rules->allow)});
}

Result<Json> add_focus_rule_command(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string pattern, args.get<std::string>("pattern"));
  DW_TRY(std::string match_type, args.get<std::string>("matchType"));
  DW_TRY(bool is_whitelist, args.get<bool>("isWhitelist"));
  return null_or_failed(add_focus_rule(*state.db, pattern, match_type, is_whitelist),
                        "添加专注规则失败");
}

Result<Json> remove_focus_rule_command(AppState& state, const CommandArgs& args) {
  DW_TRY(std::string rule_id, args.get<std::string>("ruleId"));
  return null_or_failed(remove_focus_rule(*state.db, rule_id), "删除专注规则失败");
}

Result<Json> get_pending_milestones_command(AppState& state, const CommandArgs&) {
  auto milestones = pending_milestones(*state.db);
  if (!milestones.ok()) return command_failed("获取里程碑失败", milestones.error());
  return json_array_of(*milestones);
}

Result<Json> mark_milestones_seen_command(AppState& state, const CommandArgs& args) {
  DW_TRY(std::vector<std::string> ids, args.get<std::vector<std::string>>("ids"));
  return null_or_failed(mark_milestones_seen(*state.db, ids), "标记里程碑失败");
}

}  // namespace

void register_focus_commands(CommandTable& table) {
  table.add("start_focus_session", start_focus_session_command);
  table.add("end_focus_session", end_focus_session_command);
  table.add("get_active_focus_session", get_active_focus_session_command);
  table.add("get_focus_session_report", get_focus_session_report_command);
  table.add("get_focus_history", get_focus_history_command);
  table.add("focus_grant_break", focus_grant_break_command);
  table.add("focus_return_to_app", focus_return_to_app_command);
  table.add("get_focus_rules", get_focus_rules_command);
  table.add("add_focus_rule", add_focus_rule_command);
  table.add("remove_focus_rule", remove_focus_rule_command);
  table.add("get_pending_milestones", get_pending_milestones_command);
  table.add("mark_milestones_seen", mark_milestones_seen_command);
}

}  // namespace dw
