#include "reports/app_categories.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "reports/category_choice.h"
#include "reports/saturating.h"
#include "storage/statement.h"

namespace dw {

Result<void> set_app_category(Database& db, const Clock& clock, const std::string& app_id,
                              const std::string& category_id,
                              const std::optional<std::string>& custom_name) {
  const DateTime now = clock.now();
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO user_app_categories (app_id, category_id, custom_name, "
                   "created_at, updated_at) VALUES (?1, ?2, ?3, ?4, ?4) "
                   "ON CONFLICT(app_id) DO UPDATE SET category_id = excluded.category_id, "
                   "custom_name = excluded.custom_name, updated_at = excluded.updated_at",
                   app_id, category_id, custom_name, now));
  return {};
}

Result<std::vector<UserAppCategory>> list_user_app_categories(Database& db) {
  auto conn = db.lock();
  return query_skip(conn,
                    "SELECT app_id, category_id, custom_name FROM user_app_categories "
                    "ORDER BY app_id",
                    map_user_app_category_row);
}

Result<std::vector<DetectedApp>> list_detected_apps(Database& db) {
  auto conn = db.lock();
  DW_TRY(CategoryChooser chooser, CategoryChooser::load(conn));
  DW_TRY(auto apps,
         query_skip(conn, "SELECT app_id, process_name, display_name, icon_path FROM apps",
                    [](const Row& row) -> Result<DetectedApp> {
                      DetectedApp app;
                      DW_TRY(app.app_id, row.text(0));
                      DW_TRY(app.process_name, row.text(1));
                      DW_TRY(app.display_name, row.text(2));
                      DW_TRY(app.icon_path, row.opt_text(3));
                      return app;
                    }));
  std::unordered_map<std::string_view, size_t> index;
  for (size_t i = 0; i < apps.size(); ++i) index.emplace(apps[i].app_id, i);
  std::vector<std::string> last_end(apps.size());

  // One pass over every event, summed here: a GROUP BY would sort them all first. Seconds as in
  // the reports, idle time included; a time the database cannot read adds nothing.
  DW_TRY(Statement events,
         Statement::prepare(conn,
                            "SELECT app_id, unixepoch(ts_end) - unixepoch(ts_start), ts_end "
                            "FROM activity_events"));
  for (;;) {
    auto more = events.step();
    if (!more.ok() || !*more) break;
    sqlite3_stmt* st = events.raw();
    const auto* id = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (id == nullptr) continue;
    auto it = index.find(std::string_view(id, static_cast<size_t>(sqlite3_column_bytes(st, 0))));
    if (it == index.end()) continue;
    DetectedApp& app = apps[it->second];
    if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
      app.total_time_sec = saturating_add(app.total_time_sec, sqlite3_column_int64(st, 1));
    }
    // The latest end is the greatest text, as MAX() would pick it.
    if (const auto* end = reinterpret_cast<const char*>(sqlite3_column_text(st, 2))) {
      const std::string_view text(end, static_cast<size_t>(sqlite3_column_bytes(st, 2)));
      std::string& latest = last_end[it->second];
      if (latest.empty() || text > latest) latest.assign(text);
    }
  }

  for (size_t i = 0; i < apps.size(); ++i) {
    DetectedApp& app = apps[i];
    if (!last_end[i].empty()) app.last_used = parse_stored_optional(last_end[i]);
    app.category_id = chooser.category_of(app.app_id, app.process_name, app.display_name)
                          .value_or(std::string(kUnclassifiedAppCategoryId));
  }
  std::sort(apps.begin(), apps.end(), [](const DetectedApp& a, const DetectedApp& b) {
    if (a.total_time_sec != b.total_time_sec) return a.total_time_sec > b.total_time_sec;
    return a.app_id < b.app_id;
  });
  return apps;
}

}  // namespace dw
