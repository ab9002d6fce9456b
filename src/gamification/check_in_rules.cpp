#include "gamification/check_in_rules.h"

namespace dw {

CheckInTier tier_for(int64_t focus_sec, double efficiency) {
  if (focus_sec >= 7200 && efficiency >= 0.7) return CheckInTier::Perfect;
  if (focus_sec >= 3600) return CheckInTier::Quality;
  if (focus_sec >= 1800) return CheckInTier::Standard;
  return CheckInTier::Basic;
}

int32_t tier_base_points(CheckInTier tier) {
  switch (tier) {
    case CheckInTier::Standard:
      return 15;
    case CheckInTier::Quality:
      return 30;
    case CheckInTier::Perfect:
      return 50;
    case CheckInTier::Basic:
      break;
  }
  return 5;
}

std::string_view tier_display_name(CheckInTier tier) {
  switch (tier) {
    case CheckInTier::Standard:
      return "Standard";
    case CheckInTier::Quality:
      return "Quality";
    case CheckInTier::Perfect:
      return "Perfect";
    case CheckInTier::Basic:
      break;
  }
  return "Basic";
}

double streak_multiplier(int32_t day) {
  if (day >= 30) return 1.5;
  if (day >= 15) return 1.3;
  if (day >= 8) return 1.2;
  if (day == 7) return 1.5;
  return 1.0;
}

int32_t check_in_points(CheckInTier tier, double multiplier) {
  return static_cast<int32_t>(static_cast<double>(tier_base_points(tier)) * multiplier);
}

std::optional<int32_t> milestone_reward(int32_t day) {
  for (const StreakMilestoneDay& m : kStreakMilestones) {
    if (m.days == day) return m.reward;
  }
  return std::nullopt;
}

std::optional<StreakMilestoneDay> next_streak_milestone(int32_t length) {
  for (const StreakMilestoneDay& m : kStreakMilestones) {
    if (m.days > length) return m;
  }
  return std::nullopt;
}

bool earns_shield(int32_t day) { return day > 0 && day % 7 == 0; }

}  // namespace dw
