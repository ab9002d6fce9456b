#include "storage/app_usage.h"

#include <string_view>
#include <unordered_map>
#include <utility>

#include "core/saturating.h"
#include "storage/statement.h"

namespace dw {

namespace {

struct AppRow {
  std::string process_name;
  std::string display_name;
  std::optional<std::string> icon_path;
};

}  // namespace

Result<std::vector<AppUsage>> app_usage_in_window(Database::Conn& conn, const EventWindow& window) {
  // Summed here rather than by GROUP BY: sorting a month of events costs more than reading them.
  // Seconds are whole Unix seconds of the end minus those of the start; a time the database
  // cannot read adds nothing.
  DW_TRY(Statement events,
         Statement::prepare(conn,
                            "SELECT e.app_id, CASE WHEN e.idle = 0 THEN 0 WHEN e.idle = 1 "
                            "THEN 1 ELSE 2 END, unixepoch(e.ts_end) - unixepoch(e.ts_start) "
                            "FROM activity_events e WHERE e.ts_start >= ?1 AND e.ts_start < ?2"));
  DW_CHECK(events.bind(window.start, window.end));
  std::vector<AppUsage> usage;
  std::unordered_map<std::string, size_t> index;
  for (;;) {
    // A failing step fails the read: a partial sum would pass for the day's whole time.
    DW_TRY(const bool more, events.step());
    if (!more) break;
    sqlite3_stmt* st = events.raw();
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (id == nullptr) continue;
    std::string app_id(id, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    auto [it, added] = index.try_emplace(std::move(app_id), usage.size());
    if (added) {
      usage.emplace_back();
      usage.back().app_id = it->first;
    }
    AppUsage& u = usage[it->second];
    const int kind = sqlite3_column_int(st, 1);
    const bool timed = sqlite3_column_type(st, 2) == SQLITE_INTEGER;
    const int64_t secs = timed ? sqlite3_column_int64(st, 2) : 0;
    if (kind == 0) {
      ++u.active_events;
      if (timed) ++u.timed_active_events;
      u.active_sec = saturating_add(u.active_sec, secs);
    } else if (kind == 1) {
      u.idle_sec = saturating_add(u.idle_sec, secs);
    }
  }
  DW_CHECK(attach_app_rows(conn, usage));
  return usage;
}

Result<void> attach_app_rows(Database::Conn& conn, std::vector<AppUsage>& usage) {
  if (usage.empty()) return {};
  std::unordered_map<std::string_view, size_t> index;
  for (size_t i = 0; i < usage.size(); ++i) index.emplace(usage[i].app_id, i);
  DW_TRY(auto apps,
         query_skip(conn, "SELECT app_id, process_name, display_name, icon_path FROM apps",
                    [](const Row& row) -> Result<std::pair<std::string, AppRow>> {
                      std::pair<std::string, AppRow> out;
                      DW_TRY(out.first, row.text(0));
                      DW_TRY(out.second.process_name, row.text(1));
                      DW_TRY(out.second.display_name, row.text(2));
                      DW_TRY(out.second.icon_path, row.opt_text(3));
                      return out;
                    }));
  for (auto& [app_id, row] : apps) {
    auto it = index.find(app_id);
    if (it == index.end()) continue;
    AppUsage& u = usage[it->second];
    u.known = true;
    u.process_name = std::move(row.process_name);
    u.display_name = std::move(row.display_name);
    u.icon_path = std::move(row.icon_path);
  }
  return {};
}

bool shows_active_time(const AppUsage& usage) {
  return usage.known && usage.timed_active_events > 0;
}

UsageTotals total_usage(const std::vector<AppUsage>& usage) {
  UsageTotals totals;
  for (const AppUsage& u : usage) {
    totals.active_sec = saturating_add(totals.active_sec, u.active_sec);
    totals.idle_sec = saturating_add(totals.idle_sec, u.idle_sec);
  }
  return totals;
}

}  // namespace dw
