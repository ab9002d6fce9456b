#include "storage/focus_records.h"

#include <algorithm>

#include "core/datetime.h"
#include "storage/record_json.h"

namespace dw {

namespace {

// The target is bound from an unsigned value; reading it back bit for bit keeps every target
// that was stored.
Result<uint64_t> read_u64(const Row& row, int i) {
  DW_TRY(int64_t v, row.i64(i));
  return static_cast<uint64_t>(v);
}

}  // namespace

uint64_t focus_actual_seconds(std::string_view started_at,
                              const std::optional<std::string>& ended_at) {
  if (!ended_at) return 0;
  // An unreadable start would otherwise count from 1970: decades of focus for one bad row.
  auto start = parse_rfc3339(started_at);
  auto end = parse_rfc3339(*ended_at);
  if (!start.ok() || !end.ok() || end->seconds <= start->seconds) return 0;
  return static_cast<uint64_t>(end->seconds) - static_cast<uint64_t>(start->seconds);
}

double focus_rate(uint64_t actual_sec, uint64_t target_sec) {
  if (target_sec == 0) return 0.0;
  return std::min(1.0, static_cast<double>(actual_sec) / static_cast<double>(target_sec));
}

Json to_json(const FocusSession& s) {
  return Json::object({{"id", s.id},
                       {"startedAt", s.started_at},
                       {"targetSec", s.target_sec},
                       {"status", s.status},
                       {"endedAt", s.ended_at},
                       {"goalId", s.goal_id}});
}

Result<FocusSession> map_focus_session_row(const Row& row) {
  FocusSession s;
  DW_TRY(s.id, row.text(0));
  DW_TRY(s.started_at, row.text(1));
  DW_TRY(s.target_sec, read_u64(row, 2));
  DW_TRY(s.status, row.text(3));
  DW_TRY(s.ended_at, row.opt_text(4));
  DW_TRY(s.goal_id, row.opt_text(5));
  return s;
}

Result<std::optional<FocusSession>> find_active_focus_session(Database& db) {
  auto conn = db.lock();
  return query_optional(conn,
                        "SELECT id, started_at, target_sec, status, ended_at, goal_id "
                        "FROM focus_sessions WHERE status = 'active' "
                        "ORDER BY started_at DESC LIMIT 1",
                        map_focus_session_row);
}

Json to_json(const FocusRule& r) {
  return Json::object({{"ruleId", r.rule_id},
                       {"pattern", r.pattern},
                       {"matchType", r.match_type},
                       {"isWhitelist", r.is_whitelist}});
}

Json write_focus_rules_json(const std::vector<FocusRule>& rules) { return json_array_of(rules); }

Result<FocusRule> map_focus_rule_row(const Row& row) {
  FocusRule r;
  DW_TRY(r.rule_id, row.text(0));
  DW_TRY(r.pattern, row.text(1));
  DW_TRY(r.match_type, row.text(2));
  DW_TRY(r.is_whitelist, row.flag(3));
  return r;
}

Result<FocusRuleLists> load_focus_rules(Database& db) {
  auto conn = db.lock();
  DW_TRY(std::vector<FocusRule> rules,
         query_skip(conn,
                    "SELECT rule_id, pattern, match_type, is_focus_whitelist FROM rules "
                    "WHERE enabled = 1 AND (productivity_score <= -1.0 OR is_focus_whitelist = 1) "
                    "ORDER BY rule_id",
                    map_focus_rule_row));
  FocusRuleLists lists;
  for (FocusRule& r : rules) {
    (r.is_whitelist ? lists.allow : lists.block).push_back(std::move(r));
  }
  return lists;
}

Json to_json(const FocusInterruption& i) {
  return Json::object({{"appId", i.app_id},
                       {"appDisplayName", i.app_display_name},
                       {"interruptedAt", i.interrupted_at}});
}

Result<FocusInterruption> map_focus_interruption_row(const Row& row) {
  FocusInterruption i;
  DW_TRY(i.app_id, row.text(0));
  DW_TRY(i.app_display_name, row.text(1));
  DW_TRY(i.interrupted_at, row.text(2));
  return i;
}

Json to_json(const FocusHistoryEntry& e) {
  return Json::object({{"id", e.id},
                       {"startedAt", e.started_at},
                       {"targetSec", e.target_sec},
                       {"actualSec", e.actual_sec},
                       {"focusRate", e.focus_rate},
                       {"interruptionCount", e.interruption_count},
                       {"status", e.status}});
}

Result<FocusHistoryEntry> map_focus_history_row(const Row& row) {
  FocusHistoryEntry e;
  DW_TRY(e.id, row.text(0));
  DW_TRY(e.started_at, row.text(1));
  DW_TRY(e.target_sec, read_u64(row, 2));
  DW_TRY(e.status, row.text(3));
  DW_TRY(std::optional<std::string> ended_at, row.opt_text(4));
  DW_TRY(int64_t interruptions, row.i64(5));
  e.actual_sec = focus_actual_seconds(e.started_at, ended_at);
  e.focus_rate = focus_rate(e.actual_sec, e.target_sec);
  e.interruption_count = static_cast<uint32_t>(interruptions);
  return e;
}

Json to_json(const MilestoneEvent& m) {
  return Json::object({{"id", m.id},
                       {"milestoneType", m.milestone_type},
                       {"triggeredAt", m.triggered_at},
                       {"seen", m.seen},
                       {"cooldownUntil", m.cooldown_until}});
}

Result<MilestoneEvent> map_milestone_event_row(const Row& row) {
  MilestoneEvent m;
  DW_TRY(m.id, row.text(0));
  DW_TRY(m.milestone_type, row.text(1));
  DW_TRY(m.triggered_at, row.text(2));
  DW_TRY(int32_t seen, row.i32(3));
  m.seen = seen != 0;
  DW_TRY(m.cooldown_until, row.text(4));
  return m;
}

}  // namespace dw
