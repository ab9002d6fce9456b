#pragma once
// The tables a backup is made of, read whole or after a given point. The "since" readers take
// the filter text exactly as sent and compare it with the stored texts; none of them writes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/app_records.h"
#include "storage/checkin_records.h"
#include "storage/classification_records.h"
#include "storage/database.h"
#include "storage/gamification_records.h"
#include "storage/goal_records.h"
#include "storage/report_records.h"

namespace dw {

// An application with its icon file as a data URL.
struct AppWithIcon {
  AppInfo app;
  std::optional<std::string> icon_data;
};
// All nine keys, null for what is absent.
Json to_json(const AppWithIcon& item);

// A rule with its focus-whitelist flag, so that a restore keeps a whitelisted application
// whitelisted.
struct BackupRule {
  Rule rule;
  bool is_focus_whitelist = false;
};
// The rule's keys (categoryId "" for none), then isFocusWhitelist.
Json to_json(const BackupRule& item);

// "data:image/png;base64,..." of the file at `icon_path`, only when it is the application's own
// icon file in `icon_dir` (after following every link), a regular file of at most
// kMaxIconBytes; otherwise absent. A restored backup names the paths: this way nothing outside
// the icon folder is read.
inline constexpr uintmax_t kMaxIconBytes = 1 << 20;
std::optional<std::string> icon_data_url(std::string_view app_id,
                                         const std::optional<std::string>& icon_path,
                                         const std::filesystem::path& icon_dir);

// The icons are read after the connection lock is released; each icon file's bytes are in the
// reply at most once (ids such as "a.b" and "a_b" share one file), for the first of its owners.
Result<std::vector<AppWithIcon>> read_all_apps(Database& db, const std::filesystem::path& icon_dir);
Result<std::vector<BackupRule>> read_all_rules(Database& db);
// ts_start > since, by ts_start; an unparsable stored time reads as the clock's now. The JSON
// array of the events, written row by row into one buffer sized ahead: a whole history is
// hundreds of megabytes, and records, a tree of them and its text would each take as much again.
Result<std::string> read_events_since_json(Database& db, const Clock& clock,
                                           const std::optional<std::string>& since);
// updated_at > since, by date.
Result<std::vector<DailyAgg>> read_daily_aggs_since(Database& db,
                                                    const std::optional<std::string>& since);
// date >= date(since), by date and hour.
Result<std::vector<HeatmapHourly>> read_heatmap_hourly_since(
    Database& db, const std::optional<std::string>& since);
// date > since, by date.
Result<std::vector<GoalProgress>> read_goal_progress_since(Database& db,
                                                           const std::optional<std::string>& since);
Result<std::vector<UserAchievement>> read_all_user_achievements(Database& db, const Clock& clock);
Result<std::vector<CheckIn>> read_all_check_ins(Database& db, const Clock& clock);
Result<std::vector<Streak>> read_all_streaks(Database& db);
// created_at > since, by created_at; a NULL description reads as "".
Result<std::vector<PointLog>> read_point_logs_since(Database& db, const Clock& clock,
                                                    const std::optional<std::string>& since);
Result<std::vector<ShieldUsage>> read_all_shield_usage(Database& db);

}  // namespace dw
