#include "storage/settings.h"

#include <utility>

#include "core/json_decode.h"
#include "storage/statement.h"

namespace dw {

std::string_view focus_strictness_text(FocusStrictness value) {
  return kFocusStrictnessNames[static_cast<size_t>(value)];
}

Result<void> decode(const Json& v, FocusStrictness& out) {
  DW_TRY(size_t index, decode_enum(v, kFocusStrictnessNames));
  out = static_cast<FocusStrictness>(index);
  return {};
}

void write_string_list_field(Json& object, std::string key, const std::vector<std::string>& list) {
  Json items = Json::array();
  for (const std::string& item : list) items.push_back(Json(item));
  object.add(std::move(key), std::move(items));
}

Json to_json(const Settings& s) {
  Json out = Json::object();
  out.add("recordWindowTitle", s.record_window_title);
  out.add("recordUrl", s.record_url);
  write_string_list_field(out, "blacklistedApps", s.blacklisted_apps);
  write_string_list_field(out, "blacklistedDomains", s.blacklisted_domains);
  out.add("idleThresholdSeconds", s.idle_threshold_seconds);
  out.add("sampleIntervalMs", s.sample_interval_ms);
  out.add("autoStart", s.auto_start);
  out.add("showTrayIcon", s.show_tray_icon);
  out.add("focusStrictness", focus_strictness_text(s.focus_strictness));
  return out;
}

Result<void> decode(const Json& v, Settings& out) {
  Settings read;
  DW_CHECK(RecordReader("Settings")
               .required("recordWindowTitle", read.record_window_title)
               .required("recordUrl", read.record_url)
               .required("blacklistedApps", read.blacklisted_apps)
               .required("blacklistedDomains", read.blacklisted_domains)
               .required("idleThresholdSeconds", read.idle_threshold_seconds)
               .required("sampleIntervalMs", read.sample_interval_ms)
               .required("autoStart", read.auto_start)
               .required("showTrayIcon", read.show_tray_icon)
               .defaulted("focusStrictness", read.focus_strictness, FocusStrictness::MinimizeOther)
               .read(v));
  out = std::move(read);
  return {};
}

std::string write_settings_json(const Settings& settings) { return to_json(settings).dump(); }

Settings load_settings(Database& db) {
  auto conn = db.lock();
  auto text = query_optional(conn, "SELECT value FROM settings WHERE key = 'main'", read_text);
  if (!text.ok() || !*text) return Settings{};
  auto parsed = parse_json(**text);
  if (!parsed.ok()) return Settings{};
  Settings settings;
  if (!decode(*parsed, settings).ok()) return Settings{};
  return settings;
}

Result<void> save_settings(Database& db, const Settings& settings) {
  const std::string text = write_settings_json(settings);
  auto conn = db.lock();
  DW_CHECK(execute(conn, "INSERT OR REPLACE INTO settings (key, value) VALUES ('main', ?1)", text));
  return {};
}

}  // namespace dw
