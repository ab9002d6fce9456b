#include "storage/gamification_records.h"

#include <span>

#include "core/json_decode.h"
#include "storage/enum_text.h"
#include "storage/record_json.h"

namespace dw {

std::string_view point_source_text(PointSource value) {
  return kPointSourceNames[static_cast<size_t>(value)];
}
std::string_view achievement_category_text(AchievementCategory value) {
  return kAchievementCategoryNames[static_cast<size_t>(value)];
}
std::string_view condition_type_text(AchievementConditionType value) {
  return kAchievementConditionTypeNames[static_cast<size_t>(value)];
}

Result<void> decode(const Json& v, PointSource& out) {
  DW_TRY(size_t index, decode_enum(v, kPointSourceNames));
  out = static_cast<PointSource>(index);
  return {};
}

Result<PointSource> read_point_source(const Json& v) {
  PointSource out{};
  DW_CHECK(decode(v, out));
  return out;
}

Json write_point_source(PointSource value) { return Json(point_source_text(value)); }

void write_achievement_category_field(Json& object, AchievementCategory value) {
  object.add("category", achievement_category_text(value));
}

void write_condition_type_field(Json& object, AchievementConditionType value) {
  object.add("conditionType", condition_type_text(value));
}

Json to_json(const PointLog& log) {
  Json out = Json::object();
  out.add("logId", log.log_id);
  out.add("source", write_point_source(log.source));
  out.add("points", log.points);
  out.add("description", log.description);
  out.add("createdAt", json_time(log.created_at));
  return out;
}

Json to_json(const UserLevel& level) {
  Json out = Json::object();
  out.add("totalPoints", level.total_points);
  out.add("currentLevel", level.current_level);
  out.add("pointsToNext", level.points_to_next);
  out.add("updatedAt", json_time(level.updated_at));
  return out;
}

Json to_json(const Achievement& a) {
  Json out = Json::object();
  out.add("achievementId", a.achievement_id);
  out.add("name", a.name);
  out.add("description", a.description);
  out.add("icon", a.icon);
  write_achievement_category_field(out, a.category);
  write_condition_type_field(out, a.condition_type);
  out.add("conditionMetric", a.condition_metric);
  out.add("conditionValue", a.condition_value);
  out.add("points", a.points);
  out.add("rarity", a.rarity);
  out.add("hidden", a.hidden);
  out.add("startDate", a.start_date);
  out.add("endDate", a.end_date);
  return out;
}

Json to_json(const AchievementWithStatus& item) {
  Json out = to_json(item.achievement);
  out.add("unlocked", item.unlocked);
  out.add("unlockedAt", json_time(item.unlocked_at));
  out.add("progress", item.progress);
  return out;
}

Json to_json(const UserAchievement& item) {
  Json out = Json::object();
  out.add("achievementId", item.achievement_id);
  out.add("unlockedAt", json_time(item.unlocked_at));
  out.add("progress", item.progress);
  out.add("notified", item.notified);
  return out;
}

Json to_json(const DailyQuest& q) {
  Json out = Json::object();
  out.add("questType", q.quest_type);
  out.add("targetValue", q.target_value);
  out.add("rewardPoints", q.reward_points);
  out.add("currentValue", q.current_value);
  out.add("completed", q.completed);
  out.add("bonusClaimed", q.bonus_claimed);
  return out;
}

Json write_achievements_json(const std::vector<AchievementWithStatus>& items) {
  return json_array_of(items);
}

namespace {

using SourceMatcher = std::optional<size_t> (*)(std::string_view,
                                                std::span<const std::string_view>);

Result<PointLog> read_point_log(const Row& row, const DateTime& now, SourceMatcher match) {
  PointLog log;
  DW_TRY(log.log_id, row.text(0));
  DW_TRY(std::string source, row.text(1));
  log.source = static_cast<PointSource>(match(source, kPointSourceNames).value_or(0));
  DW_TRY(log.points, row.i64(2));
  // A payment without a description is still a payment: keep it, with an empty text.
  DW_TRY(std::optional<std::string> description, row.opt_text(3));
  log.description = description.value_or(std::string());
  DW_TRY(log.created_at, row.datetime(4, now));
  return log;
}

}  // namespace

Result<PointLog> map_point_log_row(const Row& row, const DateTime& now) {
  return read_point_log(row, now, match_enum_json);
}

Result<PointLog> map_recent_point_log_row(const Row& row, const DateTime& now) {
  return read_point_log(row, now, match_enum_exact);
}

Result<UserLevel> map_user_level_row(const Row& row, const DateTime& now) {
  UserLevel level;
  DW_TRY(level.total_points, row.i64(0));
  DW_TRY(level.current_level, row.i32(1));
  DW_TRY(level.points_to_next, row.i64(2));
  DW_TRY(level.updated_at, row.datetime(3, now));
  return level;
}

Result<Achievement> map_achievement_row(const Row& row) {
  Achievement a;
  DW_TRY(a.achievement_id, row.text(0));
  DW_TRY(a.name, row.text(1));
  DW_TRY(a.description, row.text(2));
  DW_TRY(a.icon, row.text(3));
  DW_TRY(std::string category, row.text(4));
  a.category = static_cast<AchievementCategory>(
      match_enum_exact(category, kAchievementCategoryNames).value_or(0));
  DW_TRY(std::string condition, row.text(5));
  a.condition_type = static_cast<AchievementConditionType>(
      match_enum_exact(condition, kAchievementConditionTypeNames).value_or(0));
  DW_TRY(a.condition_metric, row.text(6));
  DW_TRY(a.condition_value, row.i64(7));
  DW_TRY(a.points, row.i32(8));
  DW_TRY(a.rarity, row.text(9));
  DW_TRY(a.hidden, row.flag(10));
  DW_TRY(a.start_date, row.opt_text(11));
  DW_TRY(a.end_date, row.opt_text(12));
  return a;
}

Result<UserAchievement> map_user_achievement_row(const Row& row, const DateTime& now) {
  UserAchievement item;
  DW_TRY(item.achievement_id, row.text(0));
  DW_TRY(item.unlocked_at, row.datetime(1, now));
  DW_TRY(item.progress, row.i32(2));
  DW_TRY(item.notified, row.flag(3));
  return item;
}

Result<DailyQuest> map_daily_quest_row(const Row& row) {
  DailyQuest q;
  DW_TRY(q.quest_type, row.text(0));
  DW_TRY(q.target_value, row.i64(1));
  DW_TRY(q.reward_points, row.i32(2));
  DW_TRY(q.current_value, row.i64(3));
  DW_TRY(q.completed, row.flag_nonzero(4));
  DW_TRY(q.bonus_claimed, row.flag_nonzero(5));
  return q;
}

Result<std::pair<int64_t, int64_t>> map_i64_pair_row(const Row& row) {
  DW_TRY(int64_t first, row.i64(0));
  DW_TRY(int64_t second, row.i64(1));
  return std::make_pair(first, second);
}

}  // namespace dw
