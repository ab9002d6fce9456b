#include "gamification/daily_check_in.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>

#include "gamification/check_in_rules.h"
#include "gamification/check_in_store.h"
#include "gamification/points.h"
#include "gamification/protection_shields.h"
#include "gamification/streaks.h"
#include "gamification/write_scope.h"
#include "storage/day_activity.h"

namespace dw {

namespace {

Error wrapped(std::string_view prefix, std::string text) {
  return Error{fmt::format("{}: {}", prefix, text)};
}

}  // namespace

// DW_TRY with the step's error text in front of the cause.
#define DW_STEP(lhs, expr, prefix) DW_STEP_IMPL(lhs, expr, prefix, DW_CONCAT(dw_step_, __LINE__))
#define DW_STEP_IMPL(lhs, expr, prefix, tmp)                     \
  auto tmp = (expr);                                             \
  if (!tmp.ok()) return wrapped(prefix, std::move(tmp).error()); \
  lhs = std::move(tmp).value()
#define DW_STEP_CHECK(expr, prefix)                                                      \
  do {                                                                                   \
    auto dw_step_result = (expr);                                                        \
    if (!dw_step_result.ok()) return wrapped(prefix, std::move(dw_step_result).error()); \
  } while (0)

std::string_view check_in_status_text(CheckInStatus status) {
  switch (status) {
    case CheckInStatus::Success:
      return "success";
    case CheckInStatus::AlreadyCheckedIn:
      return "already_checked_in";
    case CheckInStatus::Upgraded:
      return "upgraded";
    case CheckInStatus::NotQualified:
      break;
  }
  return "not_qualified";
}

Json to_json(const CheckInResult& r) {
  Json out = Json::object();
  out.add("status", check_in_status_text(r.status));
  out.add("checkIn", r.check_in ? write_check_in_json(*r.check_in) : Json());
  out.add("pointsEarned", r.points_earned);
  out.add("milestoneReward", r.milestone_reward);
  out.add("newStreak", r.new_streak);
  out.add("shieldEarned", r.shield_earned);
  return out;
}

Result<CheckInResult> process_daily_check_in(Database& db, const Clock& clock) {
  const Day day = today(clock);
  const std::string today_text = format_day(day);

  auto conn = db.lock();
  DW_STEP(WriteScope scope, WriteScope::begin(conn), "获取打卡记录失败");
  DW_STEP(std::optional<CheckIn> existing, load_check_in(conn, clock, today_text),
          "获取打卡记录失败");
  DW_STEP(DayActivity figures, day_activity(conn, day), "获取日汇总失败");

  const int64_t focus = figures.focus_sec;
  const int64_t active = figures.active_sec;
  if (focus < kQualifyingFocusSec) return CheckInResult{};

  const double efficiency =
      active == 0 ? 0.0 : static_cast<double>(focus) / static_cast<double>(active);
  const CheckInTier tier = tier_for(focus, efficiency);
  const bool fresh = !existing || !existing->is_valid;
  if (!fresh && existing->tier && tier_base_points(tier) <= tier_base_points(*existing->tier)) {
    CheckInResult already;
    already.status = CheckInStatus::AlreadyCheckedIn;
    already.check_in = std::move(existing);
    return already;
  }

  DW_STEP(std::optional<Streak> current, load_current_streak(conn), "获取连续打卡失败");

  // The streak day is the one this check-in really makes: after a gap that is day 1, not the
  // old length plus one.
  int32_t streak_day = 1;
  std::optional<int32_t> milestone;
  if (fresh) {
    DW_STEP(streak_day, advance_streak_on_check_in(conn, today_text), "更新连续记录失败");
    milestone = milestone_reward(streak_day);
  } else if (current) {
    streak_day = current->length;
  }

  const double multiplier = streak_multiplier(streak_day);
  const int32_t base_points = tier_base_points(tier);
  const int32_t points = check_in_points(tier, multiplier);
  int32_t record_total = points + milestone.value_or(0);
  int64_t earned = record_total;
  if (!fresh) {
    // The stored total already holds the milestone this day paid when the streak was advanced
    // today; the upgrade keeps it and pays only the rise of the check-in's own points.
    const bool counted_today = current && current->end_date == today_text;
    const int32_t paid_milestone = counted_today ? milestone_reward(streak_day).value_or(0) : 0;
    record_total = points + paid_milestone;
    earned = std::max<int64_t>(0, int64_t{record_total} - existing->total_points.value_or(0));
  }

  CheckIn record;
  record.date = today_text;
  record.active_sec = active;
  record.focus_sec = focus;
  record.efficiency = efficiency;
  record.is_valid = true;
  record.is_makeup = false;
  record.created_at = clock.now();
  record.tier = tier;
  record.base_points = base_points;
  record.bonus_multiplier = multiplier;
  record.total_points = record_total;
  DW_STEP_CHECK(save_check_in_row(conn, record), "保存打卡记录失败");

  const std::string tier_name(tier_display_name(tier));
  if (fresh) {
    DW_STEP_CHECK(record_points(conn, clock, PointSource::CheckIn, points,
                                fmt::format("{} Check-in", tier_name)),
                  "添加积分失败");
    if (milestone) {
      DW_STEP_CHECK(record_points(conn, clock, PointSource::StreakBonus, *milestone,
                                  fmt::format("{}-Day Streak Milestone", streak_day)),
                    "添加里程碑奖励失败");
    }
  } else if (earned > 0) {
    DW_STEP_CHECK(record_points(conn, clock, PointSource::CheckIn, earned,
                                fmt::format("{} Check-in Upgrade", tier_name)),
                  "添加积分失败");
  }

  bool shield_earned = false;
  if (fresh && earns_shield(streak_day)) {
    DW_STEP(shield_earned, award_protection_shield(conn, clock), "添加保护卡失败");
  }
  DW_STEP_CHECK(scope.commit(), "保存打卡记录失败");

  CheckInResult result;
  result.status = fresh ? CheckInStatus::Success : CheckInStatus::Upgraded;
  result.check_in = std::move(record);
  result.points_earned = earned;
  result.milestone_reward = fresh ? milestone : std::nullopt;
  result.new_streak = streak_day;
  result.shield_earned = shield_earned;
  return result;
}

}  // namespace dw
