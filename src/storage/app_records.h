#pragma once
// What the tracker sees: known applications, activity events (one stretch of time in one
// application and page) and the day timeline's rows, with their JSON and table-row forms, and
// the storage operations the tracking loop uses to open, extend and close events.

#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/classification_records.h"
#include "storage/database.h"
#include "storage/statement.h"

namespace dw {

struct AppInfo {
  std::string app_id;
  std::string process_name;
  std::string display_name;
  std::optional<std::string> icon_path;
  std::optional<std::string> bundle_id;
  std::optional<std::string> bundle_path;
  std::optional<std::string> exe_path;
  std::optional<std::string> desktop_id;
  // The browser page of the current sample; held in memory only, never stored or sent.
  std::optional<std::string> url_domain;
  std::optional<std::string> page_title;
};

// appId, processName, displayName, iconPath (null when absent), then those of bundleId,
// bundlePath, exePath, desktopId that are present.
Json to_json(const AppInfo& app);
inline Json write_app_info_json(const AppInfo& app) { return to_json(app); }
// app_id, process_name, display_name, icon_path, bundle_id, bundle_path, exe_path, desktop_id.
Result<AppInfo> map_app_row(const Row& row);

struct ActivityEvent {
  std::string id;
  DateTime ts_start;
  DateTime ts_end;
  std::string app_id;
  std::optional<std::string> window_title_hash;
  std::optional<std::string> url_domain;
  std::optional<std::string> page_title;
  bool input_active = true;
  bool idle = false;
};

Json to_json(const ActivityEvent& event);
// id, ts_start, ts_end, app_id, window_title_hash, url_domain, page_title, input_active, idle.
// An unparsable start or end becomes `now`.
Result<ActivityEvent> map_activity_event_row(const Row& row, const DateTime& now);

// A new event with a fresh id, starting and ending at `start`, active unless `idle`.
ActivityEvent new_activity_event_at(std::string app_id, bool idle, const DateTime& start);
ActivityEvent new_activity_event(std::string app_id, bool idle, const Clock& clock);

Result<void> insert_activity_event(Database& db, const ActivityEvent& event);
// Moves the end of a stored event. False when no row has the id (the data was cleared): not an
// error.
Result<bool> update_event_end(Database& db, std::string_view event_id, const DateTime& end);

struct TimelineEntry {
  std::string id;
  DateTime start;
  DateTime end;
  AppInfo app_info;
  std::optional<Category> category;
  double productivity_score = 0.7;
  bool is_idle = false;
  std::optional<std::string> title;
  std::optional<std::string> domain;
  std::optional<std::string> page_title;
};

Json to_json(const TimelineEntry& entry);
// e.id, e.ts_start, e.ts_end, e.idle, e.url_domain, e.page_title, then the application's
// app_id, process_name, display_name (each falling back to e.app_id in the query), icon_path,
// bundle_id, bundle_path, exe_path, desktop_id. Category and title are left absent and the
// score is 0.7; an unparsable start or end becomes `now`.
Result<TimelineEntry> map_timeline_row(const Row& row, const DateTime& now);

}  // namespace dw
