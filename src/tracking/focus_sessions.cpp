#include "tracking/focus_sessions.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "core/datetime.h"
#include "core/uuid.h"
#include "storage/statement.h"

namespace dw {

namespace {

struct SessionTimes {
  std::string id;
  std::string started_at;
  uint64_t target_sec = 0;
  std::string status;
  std::optional<std::string> ended_at;
};

// id, started_at, target_sec, status, ended_at.
Result<SessionTimes> map_session_times_row(const Row& row) {
  SessionTimes s;
  DW_TRY(s.id, row.text(0));
  DW_TRY(s.started_at, row.text(1));
  DW_TRY(int64_t target, row.i64(2));
  s.target_sec = static_cast<uint64_t>(target);
  DW_TRY(s.status, row.text(3));
  DW_TRY(s.ended_at, row.opt_text(4));
  return s;
}

}  // namespace

Json to_json(const FocusSessionReport& r) {
  Json interruptions = Json::array();
  for (const FocusInterruption& i : r.interruptions) interruptions.push_back(to_json(i));
  return Json::object({{"sessionId", r.session_id},
                       {"targetSec", r.target_sec},
                       {"actualSec", r.actual_sec},
                       {"focusRate", r.focus_rate},
                       {"interruptionCount", static_cast<uint32_t>(r.interruptions.size())},
                       {"interruptions", std::move(interruptions)},
                       {"status", r.status}});
}

namespace {

// The end for the active sessions: now, or the latest of their starts when the wall clock went
// back behind it, since no session may end before it started.
Result<std::string> active_sessions_end(Database::Conn& conn, const DateTime& now) {
  DW_TRY(
      const std::vector<std::string> starts,
      query_all(conn, "SELECT started_at FROM focus_sessions WHERE status = 'active'", read_text));
  DateTime end = now;
  for (const std::string& text : starts) {
    if (auto start = parse_stored_optional(text); start && *start > end) end = *start;
  }
  return to_stored_text(end);
}

}  // namespace

Result<FocusSession> start_focus_session(Database& db, const Clock& clock, uint64_t target_sec,
                                         std::optional<std::string> goal_id) {
  if (target_sec > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return Error{fmt::format("integer {} out of range", target_sec)};
  }
  auto conn = db.lock();
  // One reading of the clock: the replaced session ends where the new one starts.
  const DateTime now = clock.now();
  const std::string started_at = to_stored_text(now);
  DW_TRY(Transaction tx, Transaction::begin(conn));
  DW_TRY(const std::string end, active_sessions_end(conn, now));
  DW_CHECK(execute(conn,
                   "UPDATE focus_sessions SET status = 'cancelled', ended_at = ?1 "
                   "WHERE status = 'active'",
                   end));
  FocusSession session{
      .id = new_uuid(),
      .started_at = started_at,
      .target_sec = target_sec,
      .status = std::string(kFocusStatusActive),
      .ended_at = std::nullopt,
      .goal_id = std::move(goal_id),
  };
  DW_CHECK(execute(conn,
                   "INSERT INTO focus_sessions (id, started_at, target_sec, status, goal_id) "
                   "VALUES (?1, ?2, ?3, 'active', ?4)",
                   session.id, started_at, static_cast<int64_t>(target_sec), session.goal_id));
  DW_CHECK(tx.commit());
  return session;
}

Result<void> end_focus_session(Database& db, const Clock& clock, std::string_view status) {
  const std::string_view stored =
      status == kFocusStatusCompleted ? kFocusStatusCompleted : kFocusStatusCancelled;
  auto conn = db.lock();
  DW_TRY(const std::string end, active_sessions_end(conn, clock.now()));
  DW_CHECK(execute(conn,
                   "UPDATE focus_sessions SET status = ?1, ended_at = ?2 WHERE status = 'active'",
                   stored, end));
  return {};
}

Result<std::optional<FocusSessionReport>> focus_session_report(Database& db,
                                                               std::string_view session_id) {
  auto conn = db.lock();
  DW_TRY(std::optional<SessionTimes> session,
         query_optional(conn,
                        "SELECT id, started_at, target_sec, status, ended_at FROM focus_sessions "
                        "WHERE id = ?1",
                        map_session_times_row, session_id));
  if (!session) return std::optional<FocusSessionReport>();
  FocusSessionReport report;
  report.session_id = session->id;
  report.target_sec = session->target_sec;
  report.actual_sec = focus_actual_seconds(session->started_at, session->ended_at);
  report.focus_rate = focus_rate(report.actual_sec, report.target_sec);
  report.status = session->status;
  DW_TRY(report.interruptions,
         query_skip(conn,
                    "SELECT app_id, COALESCE(app_display_name, app_id), interrupted_at "
                    "FROM focus_interruptions WHERE session_id = ?1 ORDER BY interrupted_at",
                    map_focus_interruption_row, session->id));
  return std::optional<FocusSessionReport>(std::move(report));
}

Result<std::vector<FocusHistoryEntry>> focus_history(Database& db, uint64_t limit) {
  auto conn = db.lock();
  return query_skip(conn,
                    "SELECT id, started_at, target_sec, status, ended_at,\n"
                    "               (SELECT COUNT(*) FROM focus_interruptions fi "
                    "WHERE fi.session_id = fs.id) as interruption_count\n"
                    "               FROM focus_sessions fs\n"
                    "               WHERE status != 'active'\n"
                    "               ORDER BY started_at DESC LIMIT ?1",
                    map_focus_history_row, static_cast<int64_t>(static_cast<uint32_t>(limit)));
}

Result<void> cancel_stale_focus_sessions(Database& db, const Clock& clock) {
  auto conn = db.lock();
  const int64_t now = clock.now().seconds;
  DW_TRY(Transaction tx, Transaction::begin(conn));
  DW_CHECK(execute(conn,
                   "UPDATE focus_sessions\n"
                   "               SET status = 'cancelled', ended_at = datetime('now')\n"
                   "               WHERE status = 'active'\n"
                   "               AND (strftime('%s', started_at) + target_sec + 1800) < ?1",
                   now));
  return tx.commit();
}

void reset_focus_working(Tracker& tracker) {
  tracker.last_intercept.reset();
  tracker.break_until.reset();
  tracker.focus_streak_secs = 0;
}

void grant_focus_break(Tracker& tracker, const Clock& clock, uint64_t seconds) {
  const auto length = std::chrono::seconds(std::min<uint64_t>(seconds, kMaxFocusBreak.count()));
  tracker.break_until = clock.monotonic() + length;
  tracker.last_intercept.reset();
}

}  // namespace dw
