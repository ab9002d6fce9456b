#include "reports/timeline.h"

#include "storage/event_window.h"
#include "storage/statement.h"

namespace dw {

Result<std::vector<TimelineEntry>> timeline(Database& db, const Day& day, const DateTime& now) {
  const EventWindow window = day_window(day);
  auto conn = db.lock();
  // Entries are large: growing the list one reallocation at a time cost more than the query.
  DW_TRY(const int64_t count, query_one(conn,
                                        "SELECT count(*) FROM activity_events "
                                        "WHERE ts_start >= ?1 AND ts_start < ?2",
                                        read_i64, window.start, window.end));
  DW_TRY(Statement st,
         Statement::prepare(
             conn,
             "SELECT e.id, e.ts_start, e.ts_end, e.idle, e.url_domain, e.page_title, "
             "COALESCE(a.app_id, e.app_id), COALESCE(a.process_name, e.app_id), "
             "COALESCE(a.display_name, e.app_id), a.icon_path, a.bundle_id, a.bundle_path, "
             "a.exe_path, a.desktop_id FROM activity_events e LEFT JOIN apps a "
             "ON e.app_id = a.app_id WHERE e.ts_start >= ?1 AND e.ts_start < ?2 "
             "ORDER BY e.ts_start"));
  DW_CHECK(st.bind(window.start, window.end));
  std::vector<TimelineEntry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (;;) {
    DW_TRY(const bool more, st.step());
    if (!more) return entries;
    auto entry = map_timeline_row(st.row(), now);
    if (entry.ok()) entries.push_back(std::move(entry).value());
  }
}

}  // namespace dw
