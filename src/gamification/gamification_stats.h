#pragma once
// The profile's overview of the motivation layer: level, check-in statistics, the latest
// unlocked achievements and today's goals with their progress.

#include <cstddef>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"
#include "storage/gamification_records.h"
#include "storage/goal_records.h"

namespace dw {

struct GamificationStats {
  UserLevel level;
  CheckInStats check_in_stats;
  std::vector<AchievementWithStatus> recent_achievements;
  std::vector<GoalWithProgress> goals_today;
};

// Keys level, checkInStats, recentAchievements, goalsToday.
Json write_gamification_stats_json(const GamificationStats& stats);

inline constexpr size_t kRecentAchievementCount = 3;

// The unlocked achievements that name a stored definition, latest unlocked_at first (equal
// times in the definitions' order: points ascending, then as written).
Result<std::vector<AchievementWithStatus>> recent_achievements(
    Database& db, const Clock& clock, size_t limit = kRecentAchievementCount);

}  // namespace dw
