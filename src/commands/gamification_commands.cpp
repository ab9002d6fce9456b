#include "commands/gamification_commands.h"

#include "commands/app_state.h"
#include "core/date_argument.h"
#include "gamification/achievement_definitions.h"
#include "gamification/achievement_evaluation.h"
#include "gamification/achievement_store.h"
#include "gamification/check_in_stats.h"
#include "gamification/check_in_store.h"
#include "gamification/daily_check_in.h"
#include "gamification/daily_quests.h"
#include "gamification/day_metrics.h"
#include "gamification/gamification_stats.h"
#include "gamification/goal_progress.h"
#include "gamification/goals.h"
#include "gamification/level_table.h"
#include "gamification/month_calendar.h"
#include "gamification/points.h"
#include "gamification/protection_shields.h"
#include "gamification/streaks.h"
#include "storage/record_json.h"

namespace dw {

namespace {

// The command's failure text: what failed, then the cause.
template <class T, class Write>
Result<Json> reply(Result<T> result, std::string_view failure, Write write) {
  if (!result.ok()) return command_failed(failure, result.error());
  return write(*result);
}

Result<Json> add_points(AppState& app, const CommandArgs& args) {
  DW_TRY(PointSource source, args.get<PointSource>("source"));
  DW_TRY(int64_t points, args.get<int64_t>("points"));
  DW_TRY(std::string description, args.get<std::string>("description"));
  return reply(record_points(*app.db, app.clock, source, points, description), "添加积分失败",
               [](const UserLevel& level) { return write_user_level_json(level); });
}

Result<Json> get_user_level(AppState& app, const CommandArgs&) {
  return reply(load_user_level(*app.db, app.clock), "获取用户等级失败",
               [](const UserLevel& level) { return write_user_level_json(level); });
}

Result<Json> get_recent_point_logs(AppState& app, const CommandArgs& args) {
  DW_TRY(uint64_t limit, args.get<uint64_t>("limit"));
  return reply(recent_point_logs(*app.db, app.clock, limit), "获取积分记录失败",
               [](const std::vector<PointLog>& logs) { return json_array_of(logs); });
}

Result<Json> check_streak_break_command(AppState& app, const CommandArgs&) {
  return reply(check_streak_break(*app.db, app.clock), "检查断签失败",
               [](StreakState state) { return Json(streak_state_text(state)); });
}

Result<Json> process_daily_check_in_command(AppState& app, const CommandArgs&) {
  DW_TRY(CheckInResult result, process_daily_check_in(*app.db, app.clock));
  return to_json(result);
}

Result<Json> get_check_in_stats(AppState& app, const CommandArgs&) {
  return reply(compute_check_in_stats(*app.db, app.clock), "获取打卡统计失败",
               [](const CheckInStats& stats) { return write_check_in_stats_json(stats); });
}

Result<Json> get_check_in(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string date, args.get<std::string>("date"));
  return reply(load_check_in(*app.db, app.clock, date), "获取打卡记录失败",
               [](const std::optional<CheckIn>& found) {
                 return found ? write_check_in_json(*found) : Json();
               });
}

Result<Json> save_check_in(AppState& app, const CommandArgs& args) {
  DW_TRY(CheckIn check_in, args.get<CheckIn>("checkIn"));
  return null_or_failed(save_given_check_in(*app.db, check_in), "保存打卡记录失败");
}

Result<Json> save_streak(AppState& app, const CommandArgs& args) {
  DW_TRY(Streak streak, args.get<Streak>("streak"));
  return null_or_failed(save_given_streak(*app.db, streak), "保存连续打卡失败");
}

Result<Json> get_current_streak(AppState& app, const CommandArgs&) {
  return reply(load_current_streak(*app.db), "获取连续打卡失败",
               [](const std::optional<Streak>& found) {
                 return found ? write_streak_json(*found) : Json();
               });
}

Result<Json> get_protection_shields(AppState& app, const CommandArgs&) {
  return to_json(load_protection_shields(*app.db));
}

Result<Json> get_shield_usage(AppState& app, const CommandArgs& args) {
  DW_TRY(int32_t year, args.get<int32_t>("year"));
  DW_TRY(uint32_t month, args.get<uint32_t>("month"));
  return reply(month_shield_usage(*app.db, year, month), "获取保护卡使用记录失败",
               [](const std::vector<std::string>& days) {
                 Json out = Json::array();
                 for (const std::string& day : days) out.push_back(Json(day));
                 return out;
               });
}

Result<Json> get_month_check_ins(AppState& app, const CommandArgs& args) {
  DW_TRY(int32_t year, args.get<int32_t>("year"));
  DW_TRY(uint32_t month, args.get<uint32_t>("month"));
  return reply(month_check_ins(*app.db, app.clock, year, month), "获取月度打卡记录失败",
               [](const std::vector<CheckIn>& items) { return write_check_ins_json(items); });
}

// Achievements and the day metrics they read.

Result<Json> get_usage_days(AppState& app, const CommandArgs&) {
  return Json(query_usage_days(*app.db));
}

Result<Json> get_total_focus_seconds(AppState& app, const CommandArgs&) {
  return Json(query_total_focus_seconds(*app.db));
}

Json achievement_list_json(const std::vector<Achievement>& items) { return json_array_of(items); }

Result<Json> check_and_notify_achievements(AppState& app, const CommandArgs&) {
  // A failed pass still lets the earlier unlocks be announced.
  (void)evaluate_all_achievements(*app.db, app.clock);
  return reply(take_unnotified_achievements(*app.db), "获取未通知成就失败", achievement_list_json);
}

Result<Json> get_unnotified_achievements(AppState& app, const CommandArgs&) {
  return reply(load_unnotified_achievements(*app.db), "获取未通知成就失败", achievement_list_json);
}

Result<Json> mark_achievement_notified(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string id, args.get<std::string>("achievementId"));
  return null_or_failed(mark_achievement_row_notified(*app.db, id), "标记成就失败");
}

Result<Json> get_achievements_with_status(AppState& app, const CommandArgs&) {
  (void)seed_achievement_definitions(*app.db);
  return reply(merge_achievement_status(*app.db, app.clock), "获取成就失败",
               [](const std::vector<AchievementWithStatus>& items) {
                 return write_achievements_json(items);
               });
}

Result<Json> evaluate_achievements(AppState& app, const CommandArgs&) {
  return reply(evaluate_all_achievements(*app.db, app.clock), "评估成就失败",
               [](const std::vector<std::string>& ids) {
                 Json out = Json::array();
                 for (const std::string& id : ids) out.push_back(Json(id));
                 return out;
               });
}

Result<Json> update_achievement_progress(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string id, args.get<std::string>("achievementId"));
  DW_TRY(int32_t progress, args.get<int32_t>("progress"));
  return null_or_failed(save_achievement_progress(*app.db, app.clock, id, progress),
                        "更新成就进度失败");
}

Result<Json> unlock_achievement(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string id, args.get<std::string>("achievementId"));
  return null_or_failed(unlock_achievement_row(*app.db, app.clock, id), "解锁成就失败");
}

void add_achievement_commands(CommandTable& table) {
  table.add("get_usage_days", get_usage_days);
  table.add("get_total_focus_seconds", get_total_focus_seconds);
  table.add("check_and_notify_achievements", check_and_notify_achievements);
  table.add("get_unnotified_achievements", get_unnotified_achievements);
  table.add("mark_achievement_notified", mark_achievement_notified);
  table.add("get_achievements_with_status", get_achievements_with_status);
  table.add("evaluate_achievements", evaluate_achievements);
  table.add("update_achievement_progress", update_achievement_progress);
  table.add("unlock_achievement", unlock_achievement);
}

// End of the achievements.

}  // namespace

// ---- Daily quests, goals and the overview ----

namespace {

Result<Json> get_daily_quests(AppState& app, const CommandArgs&) {
  const Day day = today(app.clock);
  if (auto made = generate_daily_quests(*app.db, day); !made.ok()) {
    return command_failed("生成每日任务失败", made.error());
  }
  if (auto refreshed = refresh_quest_progress(*app.db, app.clock, day); !refreshed.ok()) {
    return command_failed("检查任务进度失败", refreshed.error());
  }
  return reply(load_day_quests(*app.db, day), "获取每日任务失败",
               [](const std::vector<DailyQuest>& quests) { return json_array_of(quests); });
}

Result<Json> claim_quest_bonus_command(AppState& app, const CommandArgs&) {
  return reply(claim_quest_bonus(*app.db, app.clock), "检查 bonus 失败",
               [](bool paid) { return Json(paid); });
}

Result<Json> create_goal(AppState& app, const CommandArgs& args) {
  DW_TRY(Goal goal, args.get<Goal>("goal"));
  return null_or_failed(create_goal_row(*app.db, goal), "创建目标失败");
}

Result<Json> update_goal(AppState& app, const CommandArgs& args) {
  DW_TRY(Goal goal, args.get<Goal>("goal"));
  return null_or_failed(update_goal_row(*app.db, app.clock, goal), "更新目标失败");
}

Result<Json> delete_goal(AppState& app, const CommandArgs& args) {
  DW_TRY(std::string goal_id, args.get<std::string>("goalId"));
  return null_or_failed(delete_goal_row(*app.db, goal_id), "删除目标失败");
}

Result<Json> get_all_goals(AppState& app, const CommandArgs&) {
  return reply(load_goals(*app.db, app.clock), "获取目标失败",
               [](const std::vector<Goal>& goals) { return json_array_of(goals); });
}

Result<Json> get_goals_with_progress(AppState& app, const CommandArgs& args) {
  constexpr std::string_view kFailed = "获取目标进度失败";
  DW_TRY(std::string date, args.get<std::string>("date"));
  auto day = parse_date_argument(date);
  if (!day.ok()) return command_failed(kFailed, day.error());
  return reply(compute_goals_with_progress(*app.db, app.clock, *day), kFailed,
               [](const std::vector<GoalWithProgress>& items) {
                 return write_goals_with_progress_json(items);
               });
}

Result<Json> update_goal_progress(AppState& app, const CommandArgs& args) {
  constexpr std::string_view kFailed = "更新目标进度失败";
  DW_TRY(GoalProgress progress, args.get<GoalProgress>("progress"));
  // Stored as every report, quest and streak writes the day, or not at all.
  auto date = padded_date_argument(progress.date);
  if (!date.ok()) return command_failed(kFailed, date.error());
  progress.date = std::move(date).value();
  return null_or_failed(save_goal_progress_row(*app.db, progress), kFailed);
}

Result<Json> get_gamification_stats(AppState& app, const CommandArgs&) {
  // The list shows what is stored; a failed seeding leaves it as it was.
  (void)seed_achievement_definitions(*app.db);
  const Day day = today(app.clock);
  GamificationStats stats;
  {
    auto level = load_user_level(*app.db, app.clock);
    if (!level.ok()) return command_failed("获取等级失败", level.error());
    stats.level = std::move(level).value();
  }
  {
    auto check_ins = compute_check_in_stats(*app.db, app.clock);
    if (!check_ins.ok()) return command_failed("获取打卡统计失败", check_ins.error());
    stats.check_in_stats = std::move(check_ins).value();
  }
  {
    auto recent = recent_achievements(*app.db, app.clock);
    if (!recent.ok()) return command_failed("获取成就失败", recent.error());
    stats.recent_achievements = std::move(recent).value();
  }
  {
    auto goals = compute_goals_with_progress(*app.db, app.clock, day);
    if (!goals.ok()) return command_failed("获取目标失败", goals.error());
    stats.goals_today = std::move(goals).value();
  }
  return write_gamification_stats_json(stats);
}

void register_quest_and_goal_commands(CommandTable& table) {
  table.add("get_daily_quests", get_daily_quests);
  table.add("claim_quest_bonus", claim_quest_bonus_command);
  table.add("create_goal", create_goal);
  table.add("update_goal", update_goal);
  table.add("delete_goal", delete_goal);
  table.add("get_all_goals", get_all_goals);
  table.add("get_goals_with_progress", get_goals_with_progress);
  table.add("update_goal_progress", update_goal_progress);
  table.add("get_gamification_stats", get_gamification_stats);
}

}  // namespace

// ---- End of daily quests, goals and the overview ----

void register_gamification_commands(CommandTable& table) {
  register_quest_and_goal_commands(table);
  table.add("get_level_infos",
            [](AppState&, const CommandArgs&) -> Result<Json> { return level_infos_json(); });
  table.add("add_points", add_points);
  table.add("get_user_level", get_user_level);
  table.add("get_recent_point_logs", get_recent_point_logs);
  table.add("check_streak_break", check_streak_break_command);
  table.add("process_daily_check_in", process_daily_check_in_command);
  table.add("get_check_in_stats", get_check_in_stats);
  table.add("get_check_in", get_check_in);
  table.add("save_check_in", save_check_in);
  table.add("save_streak", save_streak);
  table.add("get_current_streak", get_current_streak);
  table.add("get_protection_shields", get_protection_shields);
  table.add("get_shield_usage", get_shield_usage);
  table.add("get_month_check_ins", get_month_check_ins);
  add_achievement_commands(table);
}

}  // namespace dw
