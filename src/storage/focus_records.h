#pragma once
// Focus sessions, focus rules (rows of the shared rules table), interruptions, history entries
// and milestone notices. Their times are kept as the stored texts and sent unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/statement.h"

namespace dw {

// focus_sessions.status
inline constexpr std::string_view kFocusStatusActive = "active";
inline constexpr std::string_view kFocusStatusCompleted = "completed";
inline constexpr std::string_view kFocusStatusCancelled = "cancelled";

struct FocusSession {
  std::string id;
  std::string started_at;
  uint64_t target_sec = 0;
  std::string status;
  std::optional<std::string> ended_at;
  std::optional<std::string> goal_id;
};

Json to_json(const FocusSession& session);
// id, started_at, target_sec, status, ended_at, goal_id.
Result<FocusSession> map_focus_session_row(const Row& row);
// The running session (the latest start when there are several), or absent.
Result<std::optional<FocusSession>> find_active_focus_session(Database& db);

struct FocusRule {
  std::string rule_id;
  std::string pattern;
  std::string match_type;  // the stored text, not checked against the match types
  bool is_whitelist = false;
};

Json to_json(const FocusRule& rule);
Json write_focus_rules_json(const std::vector<FocusRule>& rules);
// rule_id, pattern, match_type, is_focus_whitelist.
Result<FocusRule> map_focus_rule_row(const Row& row);

struct FocusRuleLists {
  std::vector<FocusRule> block;
  std::vector<FocusRule> allow;
};
// Enabled rules with a score of -1.0 or less (block) or the allow flag (allow), by rule id;
// unreadable rows are left out.
Result<FocusRuleLists> load_focus_rules(Database& db);

struct FocusInterruption {
  std::string app_id;
  std::string app_display_name;
  std::string interrupted_at;
};

Json to_json(const FocusInterruption& interruption);
// app_id, COALESCE(app_display_name, app_id), interrupted_at.
Result<FocusInterruption> map_focus_interruption_row(const Row& row);

// Whole seconds from start to end of an ended session: 0 while it runs (no end) and when the end
// is not after the start. A time that is not RFC 3339 with an offset counts as second 0 of 1970,
// so a session cancelled at start-up (its end has no offset) gets 0.
uint64_t focus_actual_seconds(std::string_view started_at,
                              const std::optional<std::string>& ended_at);
// actual / target, at most 1.0; 0.0 for a target of 0.
double focus_rate(uint64_t actual_sec, uint64_t target_sec);

struct FocusHistoryEntry {
  std::string id;
  std::string started_at;
  uint64_t target_sec = 0;
  uint64_t actual_sec = 0;
  double focus_rate = 0.0;
  uint32_t interruption_count = 0;
  std::string status;
};

Json to_json(const FocusHistoryEntry& entry);
// id, started_at, target_sec, status, ended_at, interruption count.
Result<FocusHistoryEntry> map_focus_history_row(const Row& row);

struct MilestoneEvent {
  std::string id;
  std::string milestone_type;
  std::string triggered_at;
  bool seen = false;
  std::string cooldown_until;
};

Json to_json(const MilestoneEvent& event);
// id, milestone_type, triggered_at, seen, cooldown_until.
Result<MilestoneEvent> map_milestone_event_row(const Row& row);

}  // namespace dw
