#include "reports/app_categories.h"

#include <algorithm>
#include <string>

#include "storage/app_usage_totals.h"
#include "storage/category_choice.h"
#include "storage/event_totals.h"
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
  auto conn = lock_with_event_totals(db);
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
  DW_TRY(auto usage, app_usage_totals(conn));
  for (DetectedApp& app : apps) {
    if (auto it = usage.find(app.app_id); it != usage.end()) {
      app.total_time_sec = it->second.total_sec;
      app.last_used = parse_optional_datetime(it->second.last_end);
    }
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
