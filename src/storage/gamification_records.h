#pragma once
// Points, the level, achievements and daily quests: fields, JSON writers, the point-source
// argument reader and the row readers of point_logs, user_level, achievements,
// user_achievements and daily_quests.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/statement.h"

namespace dw {

enum class PointSource { CheckIn, GoalComplete, Achievement, StreakBonus, Share };
enum class AchievementCategory { Beginner, Intermediate, Expert, Hidden };
enum class AchievementConditionType { Cumulative, Streak, SingleDay, Threshold, FirstTime };

inline constexpr std::array<std::string_view, 5> kPointSourceNames = {
    "check_in", "goal_complete", "achievement", "streak_bonus", "share"};
inline constexpr std::array<std::string_view, 4> kAchievementCategoryNames = {
    "beginner", "intermediate", "expert", "hidden"};
inline constexpr std::array<std::string_view, 5> kAchievementConditionTypeNames = {
    "cumulative", "streak", "single_day", "threshold", "first_time"};

std::string_view point_source_text(PointSource value);
std::string_view achievement_category_text(AchievementCategory value);
std::string_view condition_type_text(AchievementConditionType value);
Result<void> decode(const Json& v, PointSource& out);
Result<PointSource> read_point_source(const Json& v);
Json write_point_source(PointSource value);  // the name as a JSON string
void write_achievement_category_field(Json& object, AchievementCategory value);
void write_condition_type_field(Json& object, AchievementConditionType value);

struct PointLog {
  std::string log_id;
  PointSource source = PointSource::CheckIn;
  int64_t points = 0;
  std::string description;  // a NULL column reads as the empty text
  DateTime created_at;

  friend bool operator==(const PointLog&, const PointLog&) = default;
};

struct UserLevel {
  int64_t total_points = 0;
  int32_t current_level = 0;
  int64_t points_to_next = 0;
  DateTime updated_at;

  friend bool operator==(const UserLevel&, const UserLevel&) = default;
};

struct Achievement {
  std::string achievement_id;
  std::string name;
  std::string description;
  std::string icon;
  AchievementCategory category = AchievementCategory::Beginner;
  AchievementConditionType condition_type = AchievementConditionType::Cumulative;
  std::string condition_metric;
  int64_t condition_value = 0;
  int32_t points = 0;
  std::string rarity;
  bool hidden = false;
  std::optional<std::string> start_date;  // month and day of a seasonal definition
  std::optional<std::string> end_date;

  friend bool operator==(const Achievement&, const Achievement&) = default;
};

struct AchievementWithStatus {
  Achievement achievement;
  bool unlocked = false;
  std::optional<DateTime> unlocked_at;
  int32_t progress = 0;

  friend bool operator==(const AchievementWithStatus&, const AchievementWithStatus&) = default;
};

struct UserAchievement {
  std::string achievement_id;
  DateTime unlocked_at;
  int32_t progress = 0;  // percent, 100 when unlocked
  bool notified = false;

  friend bool operator==(const UserAchievement&, const UserAchievement&) = default;
};

struct DailyQuest {
  std::string quest_type;
  int64_t target_value = 0;
  int32_t reward_points = 0;
  int64_t current_value = 0;
  bool completed = false;
  bool bonus_claimed = false;

  friend bool operator==(const DailyQuest&, const DailyQuest&) = default;
};

Json to_json(const PointLog& log);
Json to_json(const UserLevel& level);
Json to_json(const Achievement& achievement);  // startDate, endDate null when absent
Json to_json(const AchievementWithStatus& item);
Json to_json(const UserAchievement& item);
Json to_json(const DailyQuest& quest);
inline Json write_user_level_json(const UserLevel& level) { return to_json(level); }
Json write_achievements_json(const std::vector<AchievementWithStatus>& items);

// Columns of both point-log readers: log_id, source, points, description, created_at. An
// unknown source reads as check_in: the full-list reader matches it as a quoted JSON string,
// the newest-first reader exactly.
Result<PointLog> map_point_log_row(const Row& row, const DateTime& now);
Result<PointLog> map_recent_point_log_row(const Row& row, const DateTime& now);
// Columns: total_points, current_level, points_to_next, updated_at.
Result<UserLevel> map_user_level_row(const Row& row, const DateTime& now);
// Columns: achievement_id, name, description, icon, category, condition_type, condition_metric,
// condition_value, points, rarity, hidden, start_date, end_date. Unknown texts read as beginner
// and cumulative.
Result<Achievement> map_achievement_row(const Row& row);
// Columns: achievement_id, unlocked_at, progress, notified.
Result<UserAchievement> map_user_achievement_row(const Row& row, const DateTime& now);
// Columns: quest_type, target_value, reward_points, current_value, completed, bonus_claimed.
Result<DailyQuest> map_daily_quest_row(const Row& row);
Result<std::pair<int64_t, int64_t>> map_i64_pair_row(const Row& row);

}  // namespace dw
