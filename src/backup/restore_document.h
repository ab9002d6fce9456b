#pragma once
// The backup document the page sends back to restore: up to sixteen lists, one per backed-up
// table, each of records keyed like the table's columns in camelCase. Reading judges the form
// only; texts (times, days, enumeration words) are kept exactly as sent. Where a stored record
// already holds exactly those fields and types, it serves as the member record.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "storage/app_records.h"
#include "storage/checkin_records.h"
#include "storage/classification_records.h"
#include "storage/report_records.h"

namespace dw {

// The stored fields of a known application (the sample-only page fields stay absent).
using RestoreApp = AppInfo;

using RestoreCategory = Category;

struct RestoreUserAppCategory {
  std::string app_id;
  std::string category_id;
  std::optional<std::string> custom_name;
  std::string created_at;
  std::string updated_at;
};

struct RestoreRule {
  std::string rule_id;
  std::string match_type;
  std::string pattern;
  std::optional<std::string> category_id;  // "" stands for no category, as the reader writes it
  double productivity_score = 0.0;
  bool enabled = false;
  // Read from the object form only; absent in older documents.
  std::optional<bool> is_focus_whitelist;
};

struct RestoreEvent {
  std::string id;
  std::string ts_start;
  std::string ts_end;
  std::string app_id;
  std::optional<std::string> window_title_hash;
  std::optional<std::string> url_domain;
  bool input_active = false;
  bool idle = false;
  std::optional<std::string> page_title;  // the object form only
};

using RestoreDailyAgg = DailyAgg;

using RestoreHeatmapHourly = HeatmapHourly;

struct RestoreGoal {
  std::string goal_id;
  std::string goal_type;
  std::string name;
  int64_t target_value = 0;
  std::string target_unit;
  std::optional<std::string> category_id;
  bool is_limit = false;
  bool enabled = false;
  std::string created_at;
  std::string updated_at;
};

struct RestoreGoalProgress {
  std::string id;
  std::string goal_id;
  std::string date;
  int64_t current_value = 0;
  int64_t target_value = 0;
  bool completed = false;
  std::optional<std::string> completed_at;
};

struct RestoreUserAchievement {
  std::string achievement_id;
  std::string unlocked_at;
  int32_t progress = 0;
  bool notified = false;
};

struct RestoreCheckIn {
  std::string date;
  int64_t active_sec = 0;
  int64_t focus_sec = 0;
  double efficiency = 0.0;
  bool is_valid = false;
  bool is_makeup = false;
  std::string tier;
  int32_t base_points = 0;
  double bonus_multiplier = 0.0;
  int32_t total_points = 0;
  std::string created_at;
};

struct RestoreStreak {
  std::string streak_id;
  std::string start_date;
  std::optional<std::string> end_date;
  int32_t length = 0;
  bool is_current = false;
  std::optional<std::string> rewards_claimed;  // the stored text, not parsed
};

struct RestoreProtectionShield {
  std::string id;
  int32_t total = 0;
  int32_t max_hold = 0;
  std::string updated_at;
};

struct RestoreUserLevel {
  std::string id;
  int64_t total_points = 0;
  int32_t current_level = 0;
  int64_t points_to_next = 0;
  std::string updated_at;
};

struct RestorePointLog {
  std::string log_id;
  std::string source;
  int64_t points = 0;
  std::optional<std::string> description;
  std::string created_at;
};

// usedAt is carried as the stored text.
using RestoreShieldUsage = ShieldUsage;

// Each list is absent when the document leaves it out or gives null.
struct RestoreData {
  std::optional<std::vector<RestoreApp>> apps;
  std::optional<std::vector<RestoreCategory>> categories;
  std::optional<std::vector<RestoreUserAppCategory>> user_app_categories;
  std::optional<std::vector<RestoreRule>> rules;
  std::optional<std::vector<RestoreEvent>> events;
  std::optional<std::vector<RestoreDailyAgg>> daily_aggs;
  std::optional<std::vector<RestoreHeatmapHourly>> heatmap_hourly;
  std::optional<std::vector<RestoreGoal>> goals;
  std::optional<std::vector<RestoreGoalProgress>> goal_progress;
  std::optional<std::vector<RestoreUserAchievement>> user_achievements;
  std::optional<std::vector<RestoreCheckIn>> check_ins;
  std::optional<std::vector<RestoreStreak>> streaks;
  std::optional<std::vector<RestoreProtectionShield>> protection_shields;
  std::optional<std::vector<RestoreUserLevel>> user_levels;
  std::optional<std::vector<RestorePointLog>> point_logs;
  std::optional<std::vector<RestoreShieldUsage>> shield_usage;
};

// The whole document, or the text of the first fault ("missing field `appId`", "invalid type:
// map, expected a sequence", ...). Object keys are taken in ascending byte order, the last of a
// repeated key counting; unknown keys are skipped unread.
Result<RestoreData> read_restore_data(const Json& value);
// The same as a command argument reader.
Result<void> decode(const Json& value, RestoreData& out);

}  // namespace dw
