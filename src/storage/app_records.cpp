#include "storage/app_records.h"

#include <utility>

#include "core/uuid.h"
#include "storage/record_json.h"

namespace dw {

namespace {

void add_if_present(Json& object, std::string key, const std::optional<std::string>& value) {
  if (value) object.add(std::move(key), *value);
}

// The eight columns of an apps row, from column `first` on.
Result<AppInfo> read_app_columns(const Row& row, int first) {
  AppInfo app;
  DW_TRY(app.app_id, row.text(first));
  DW_TRY(app.process_name, row.text(first + 1));
  DW_TRY(app.display_name, row.text(first + 2));
  DW_TRY(app.icon_path, row.opt_text(first + 3));
  DW_TRY(app.bundle_id, row.opt_text(first + 4));
  DW_TRY(app.bundle_path, row.opt_text(first + 5));
  DW_TRY(app.exe_path, row.opt_text(first + 6));
  DW_TRY(app.desktop_id, row.opt_text(first + 7));
  return app;
}

}  // namespace

Json to_json(const AppInfo& app) {
  Json out = Json::object({{"appId", app.app_id},
                           {"processName", app.process_name},
                           {"displayName", app.display_name},
                           {"iconPath", app.icon_path}});
  add_if_present(out, "bundleId", app.bundle_id);
  add_if_present(out, "bundlePath", app.bundle_path);
  add_if_present(out, "exePath", app.exe_path);
  add_if_present(out, "desktopId", app.desktop_id);
  return out;
}

Result<AppInfo> map_app_row(const Row& row) { return read_app_columns(row, 0); }

Json to_json(const ActivityEvent& e) {
  return Json::object({{"id", e.id},
                       {"tsStart", json_time(e.ts_start)},
                       {"tsEnd", json_time(e.ts_end)},
                       {"appId", e.app_id},
                       {"windowTitleHash", e.window_title_hash},
                       {"urlDomain", e.url_domain},
                       {"pageTitle", e.page_title},
                       {"inputActive", e.input_active},
                       {"idle", e.idle}});
}

Result<ActivityEvent> map_activity_event_row(const Row& row, const DateTime& now) {
  ActivityEvent e;
  DW_TRY(e.ts_start, row.datetime(1, now));
  DW_TRY(e.ts_end, row.datetime(2, now));
  DW_TRY(e.id, row.text(0));
  DW_TRY(e.app_id, row.text(3));
  DW_TRY(e.window_title_hash, row.opt_text(4));
  DW_TRY(e.url_domain, row.opt_text(5));
  DW_TRY(e.page_title, row.opt_text(6));
  DW_TRY(e.input_active, row.flag(7));
  DW_TRY(e.idle, row.flag(8));
  return e;
}

ActivityEvent new_activity_event_at(std::string app_id, bool idle, const DateTime& start) {
  ActivityEvent e;
  e.id = new_uuid();
  e.ts_start = start;
  e.ts_end = start;
  e.app_id = std::move(app_id);
  e.input_active = !idle;
  e.idle = idle;
  return e;
}

ActivityEvent new_activity_event(std::string app_id, bool idle, const Clock& clock) {
  return new_activity_event_at(std::move(app_id), idle, clock.now());
}

Result<void> insert_activity_event(Database& db, const ActivityEvent& e) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO activity_events (id, ts_start, ts_end, app_id, window_title_hash, "
                   "url_domain, page_title, input_active, idle) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)",
                   e.id, e.ts_start, e.ts_end, e.app_id, e.window_title_hash, e.url_domain,
                   e.page_title, e.input_active, e.idle));
  return {};
}

Result<bool> update_event_end(Database& db, std::string_view event_id, const DateTime& end) {
  auto conn = db.lock();
  DW_TRY(int64_t changed,
         execute(conn, "UPDATE activity_events SET ts_end = ?1 WHERE id = ?2", end, event_id));
  return changed > 0;
}

Json to_json(const TimelineEntry& t) {
  // Added one by one: the nested application object is moved in, not copied.
  Json out = Json::object();
  out.as_object().reserve(10);
  out.add("id", t.id);
  out.add("start", json_time(t.start));
  out.add("end", json_time(t.end));
  out.add("appInfo", to_json(t.app_info));
  out.add("category", t.category ? to_json(*t.category) : Json());
  out.add("productivityScore", t.productivity_score);
  out.add("isIdle", t.is_idle);
  out.add("title", t.title);
  out.add("domain", t.domain);
  out.add("pageTitle", t.page_title);
  return out;
}

Result<TimelineEntry> map_timeline_row(const Row& row, const DateTime& now) {
  TimelineEntry t;
  DW_TRY(t.start, row.datetime(1, now));
  DW_TRY(t.end, row.datetime(2, now));
  DW_TRY(t.id, row.text(0));
  DW_TRY(t.is_idle, row.flag(3));
  DW_TRY(t.domain, row.opt_text(4));
  DW_TRY(t.page_title, row.opt_text(5));
  DW_TRY(t.app_info, read_app_columns(row, 6));
  return t;
}

}  // namespace dw
