#include "tracking/focus_milestones.h"

#include <sqlite3.h>

#include "storage/statement.h"

namespace dw {

Result<std::vector<MilestoneEvent>> pending_milestones(Database& db) {
  auto conn = db.lock();
  return query_all(conn,
                   "SELECT id, milestone_type, triggered_at, seen, cooldown_until "
                   "FROM milestone_events WHERE seen = 0 ORDER BY triggered_at ASC",
                   map_milestone_event_row);
}

Result<void> mark_milestones_seen(Database& db, const std::vector<std::string>& ids) {
  // "IN ()" would not be a valid statement.
  if (ids.empty()) return {};
  std::string placeholders;
  for (size_t i = 1; i <= ids.size(); ++i) {
    if (i > 1) placeholders += ',';
    placeholders += '?';
    placeholders += std::to_string(i);
  }
  const std::string sql = "UPDATE milestone_events SET seen = 1 WHERE id IN (" + placeholders + ")";
  auto conn = db.lock();
  DW_TRY(Statement st, Statement::prepare(conn, sql));
  for (size_t i = 0; i < ids.size(); ++i) {
    const int rc = sqlite3_bind_text64(st.raw(), static_cast<int>(i + 1), ids[i].data(),
                                       ids[i].size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) return Error{sqlite3_errmsg(conn.raw())};
  }
  DW_CHECK(st.run());
  return {};
}

}  // namespace dw
