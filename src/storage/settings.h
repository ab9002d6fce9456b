#pragma once
// The typed settings record, kept as one compact JSON text under the key "main" of the settings
// table. A missing or unreadable row means the defaults.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// How a focus session meets a distraction.
enum class FocusStrictness { Notify, StealFocus, Overlay, MinimizeOther };

inline constexpr std::array<std::string_view, 4> kFocusStrictnessNames = {
    "notify", "steal_focus", "overlay", "minimize_other"};

std::string_view focus_strictness_text(FocusStrictness value);
Result<void> decode(const Json& v, FocusStrictness& out);

struct Settings {
  bool record_window_title = true;
  bool record_url = true;
  std::vector<std::string> blacklisted_apps;
  std::vector<std::string> blacklisted_domains;
  // Kept as sent; the tracker bounds them where it uses them.
  uint64_t idle_threshold_seconds = 180;
  uint64_t sample_interval_ms = 2000;
  bool auto_start = true;
  bool show_tray_icon = true;
  FocusStrictness focus_strictness = FocusStrictness::MinimizeOther;

  friend bool operator==(const Settings&, const Settings&) = default;
};

Json to_json(const Settings& settings);
// Object or positional array; every field but focusStrictness is required, none may be null.
Result<void> decode(const Json& v, Settings& out);

// The stored and sent text: compact, keys in field order, focusStrictness always written.
std::string write_settings_json(const Settings& settings);
// Adds `key` with a JSON array of the texts, in order, duplicates kept.
void write_string_list_field(Json& object, std::string key, const std::vector<std::string>& list);

// Never fails: no row, a storage error or a text that is not a whole Settings gives the defaults.
Settings load_settings(Database& db);
// INSERT OR REPLACE of the "main" row.
Result<void> save_settings(Database& db, const Settings& settings);

}  // namespace dw
