#pragma once
// Focus sessions: one row of focus_sessions each, at most one of them active. Starting, ending,
// reporting and listing them, the start-up clean-up of sessions left active, and the tracker
// fields that belong to a session's working (streak, break, last interruption).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/focus_records.h"
#include "tracking/tracker.h"

namespace dw {

// A break lasts at most this long, whatever was asked for.
inline constexpr std::chrono::seconds kMaxFocusBreak{1800};

struct FocusSessionReport {
  std::string session_id;
  uint64_t target_sec = 0;
  uint64_t actual_sec = 0;
  double focus_rate = 0.0;
  std::vector<FocusInterruption> interruptions;  // oldest first
  std::string status;
};

Json to_json(const FocusSessionReport& report);

// Cancels every active session and starts a new one in one transaction: a failure leaves the
// earlier session running. A target beyond the signed 64-bit range is refused before anything
// changes.
Result<FocusSession> start_focus_session(Database& db, const Clock& clock, uint64_t target_sec,
                                         std::optional<std::string> goal_id);
// "completed" exactly completes the active session; any other text cancels it.
Result<void> end_focus_session(Database& db, const Clock& clock, std::string_view status);
// Null when no session has that id.
Result<std::optional<FocusSessionReport>> focus_session_report(Database& db,
                                                               std::string_view session_id);
// Ended sessions, newest start first; `limit` counts by its low 32 bits.
Result<std::vector<FocusHistoryEntry>> focus_history(Database& db, uint64_t limit);
// Cancels the active sessions whose target plus the grace ended before now.
Result<void> cancel_stale_focus_sessions(Database& db, const Clock& clock);

// A new session starts with a clean slate: no break, no remembered interruption, no streak.
void reset_focus_working(Tracker& tracker);
// Interception and milestones pause until the monotonic clock reaches the break's end.
void grant_focus_break(Tracker& tracker, const Clock& clock, uint64_t seconds);

}  // namespace dw
