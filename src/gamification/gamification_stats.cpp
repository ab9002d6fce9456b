#include "gamification/gamification_stats.h"

#include <algorithm>

#include "storage/statement.h"

namespace dw {

Json write_gamification_stats_json(const GamificationStats& stats) {
  Json out = Json::object();
  out.add("level", write_user_level_json(stats.level));
  out.add("checkInStats", write_check_in_stats_json(stats.check_in_stats));
  out.add("recentAchievements", write_achievements_json(stats.recent_achievements));
  out.add("goalsToday", write_goals_with_progress_json(stats.goals_today));
  return out;
}

Result<std::vector<AchievementWithStatus>> recent_achievements(Database& db, const Clock& clock,
                                                               size_t limit) {
  const DateTime now = clock.now();
  std::vector<AchievementWithStatus> unlocked;
  {
    auto conn = db.lock();
    DW_TRY(
        unlocked,
        query_skip(conn,
                   "SELECT a.achievement_id, a.name, a.description, a.icon, a.category, "
                   "a.condition_type, a.condition_metric, a.condition_value, a.points, a.rarity, "
                   "a.hidden, a.start_date, a.end_date, u.unlocked_at, u.progress "
                   "FROM achievements a JOIN user_achievements u "
                   "ON u.achievement_id = a.achievement_id WHERE u.progress >= 100 "
                   "ORDER BY a.points, a.rowid",
                   [&now](const Row& row) -> Result<AchievementWithStatus> {
                     AchievementWithStatus item;
                     DW_TRY(item.achievement, map_achievement_row(row));
                     DW_TRY(item.unlocked_at, row.datetime(13, now));
                     DW_TRY(item.progress, row.i32(14));
                     item.unlocked = true;
                     return item;
                   }));
  }
  // Compared as instants, not as texts: a restored row may carry another offset.
  std::stable_sort(unlocked.begin(), unlocked.end(),
                   [](const AchievementWithStatus& a, const AchievementWithStatus& b) {
                     return *a.unlocked_at > *b.unlocked_at;
                   });
  if (unlocked.size() > limit) unlocked.resize(limit);
  return unlocked;
}

}  // namespace dw
