#pragma once
// The fixed rules of a daily check-in: who qualifies, the tier, its points, the streak-day
// multiplier, the streak milestones and the shield days.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "storage/checkin_records.h"

namespace dw {

inline constexpr int64_t kQualifyingFocusSec = 300;

// `efficiency` is focus over active time as a fraction (0.7, not 70).
CheckInTier tier_for(int64_t focus_sec, double efficiency);
int32_t tier_base_points(CheckInTier tier);
// "Basic", "Standard", "Quality", "Perfect": the name in point-log descriptions.
std::string_view tier_display_name(CheckInTier tier);

// The multiplier of streak day `day` (day 7 pays more than days 8 to 14).
double streak_multiplier(int32_t day);
// Base points times the multiplier, truncated toward zero.
int32_t check_in_points(CheckInTier tier, double multiplier);

struct StreakMilestoneDay {
  int32_t days;
  int32_t reward;
};
inline constexpr std::array<StreakMilestoneDay, 5> kStreakMilestones = {
    {{7, 50}, {14, 100}, {30, 200}, {60, 500}, {100, 1000}}};

// The reward of exactly this streak day, if it is a milestone.
std::optional<int32_t> milestone_reward(int32_t day);
// The first milestone beyond `length`; none from 100 on.
std::optional<StreakMilestoneDay> next_streak_milestone(int32_t length);
// Every seventh streak day earns a shield.
bool earns_shield(int32_t day);

}  // namespace dw
