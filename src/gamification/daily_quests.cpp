#include "gamification/daily_quests.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "core/saturating.h"
#include "gamification/day_metrics.h"
#include "gamification/points.h"
#include "gamification/write_scope.h"
#include "storage/event_window.h"
#include "storage/statement.h"

namespace dw {

namespace {

constexpr size_t kQuestsPerDay = 3;

Result<std::vector<DailyQuest>> load_day_quests(Database::Conn& conn, const std::string& date) {
  return query_all(conn,
                   "SELECT quest_type, target_value, reward_points, current_value, completed, "
                   "bonus_claimed FROM daily_quests WHERE date = ?1 ORDER BY id",
                   map_daily_quest_row, date);
}

}  // namespace

std::array<QuestTemplate, 3> pick_daily_quests(std::string_view date) {
  uint64_t h = 0;
  for (const char c : date) h = h * 31 + static_cast<unsigned char>(c);
  std::array<size_t, kQuestTemplates.size()> order;
  std::iota(order.begin(), order.end(), size_t{0});
  for (size_t i = order.size() - 1; i >= 1; --i) {
    h = h * 6364136223846793005ULL + 1;
    const size_t j = static_cast<size_t>((h >> 33) % (i + 1));
    std::swap(order[i], order[j]);
  }
  return {kQuestTemplates[order[0]], kQuestTemplates[order[1]], kQuestTemplates[order[2]]};
}

QuestFigures measure_quest_day(Database::Conn& conn, const Day& day) {
  const DayMeasures measure = day_measures(conn, day).value_or(DayMeasures{});
  QuestFigures figures;
  figures.focus_sec = measure.focus_sec;
  figures.active_sec = measure.active_sec;
  figures.app_count = measure.app_count;
  figures.efficiency_percent = saturating_to_i64(measure.efficiency);
  figures.category_count = static_cast<int64_t>(measure.categories.size());
  // A disabled limit goal is "completed" at no time at all: only enabled goals count.
  figures.goals_completed =
      query_one(conn,
                "SELECT COUNT(*) FROM goal_progress p JOIN goals g ON g.goal_id = p.goal_id "
                "WHERE p.date = ?1 AND p.completed = 1 AND g.enabled = 1",
                read_i64, format_day(day))
          .value_or(0);
  const EventWindow window = day_window(day);
  figures.early_start = query_one(conn,
                                  "SELECT EXISTS (SELECT 1 FROM activity_events WHERE idle = 0 "
                                  "AND ts_start >= ?1 AND ts_start < ?2 "
                                  "AND CAST(strftime('%H', ts_start, 'localtime') AS INTEGER) < 9)",
                                  read_i64, window.start, window.end)
                            .value_or(0) != 0;
  return figures;
}

int64_t quest_value(const QuestFigures& figures, std::string_view quest_type) {
  if (quest_type == "focus_30m") return figures.focus_sec;
  if (quest_type == "active_1h") return figures.active_sec;
  if (quest_type == "app_variety") return figures.app_count;
  if (quest_type == "efficiency_80") return figures.efficiency_percent;
  if (quest_type == "cat_variety") return figures.category_count;
  if (quest_type == "goal_complete") return figures.goals_completed;
  if (quest_type == "early_start") return figures.early_start ? 1 : 0;
  return 0;
}

Result<void> generate_daily_quests(Database& db, const Day& day) {
  const std::string date = format_day(day);
  auto conn = db.lock();
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  DW_TRY(std::vector<std::string> existing,
         query_all(conn, "SELECT quest_type FROM daily_quests WHERE date = ?1", read_text, date));
  if (existing.size() >= kQuestsPerDay) return {};
  size_t count = existing.size();
  for (const QuestTemplate& quest : pick_daily_quests(date)) {
    if (count >= kQuestsPerDay) break;
    if (std::find(existing.begin(), existing.end(), quest.quest_type) != existing.end()) continue;
    DW_TRY(int64_t added, execute(conn,
                                  "INSERT OR IGNORE INTO daily_quests "
                                  "(date, quest_type, target_value, reward_points) "
                                  "VALUES (?1, ?2, ?3, ?4)",
                                  date, quest.quest_type, quest.target, quest.reward));
    count += static_cast<size_t>(added);
  }
  return scope.commit();
}

Result<void> refresh_quest_progress(Database& db, const Clock& clock, const Day& day) {
  const std::string date = format_day(day);
  auto conn = db.lock();
  DW_TRY(std::vector<DailyQuest> quests, load_day_quests(conn, date));
  if (std::all_of(quests.begin(), quests.end(), [](const DailyQuest& q) { return q.completed; })) {
    return {};
  }
  const QuestFigures figures = measure_quest_day(conn, day);
  const std::string now = format_local(clock.now(), "%Y-%m-%dT%H:%M:%S");
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  for (const DailyQuest& quest : quests) {
    if (quest.completed) continue;
    const int64_t value = quest_value(figures, quest.quest_type);
    const bool completed = value >= quest.target_value;
    // "completed = 0": a quest another connection completed meanwhile stays as it is.
    DW_CHECK(execute(conn,
                     "UPDATE daily_quests SET current_value = ?1, completed = ?2, "
                     "completed_at = CASE WHEN ?2 = 1 AND completed_at IS NULL THEN ?3 "
                     "ELSE completed_at END "
                     "WHERE date = ?4 AND quest_type = ?5 AND completed = 0",
                     value, completed, now, date, quest.quest_type));
  }
  return scope.commit();
}

Result<std::vector<DailyQuest>> load_day_quests(Database& db, const Day& day) {
  auto conn = db.lock();
  return load_day_quests(conn, format_day(day));
}

Result<bool> claim_quest_bonus(Database& db, const Clock& clock) {
  const std::string date = format_day(today(clock));
  auto conn = db.lock();
  DW_TRY(WriteScope scope, WriteScope::begin(conn));
  struct State {
    int64_t total = 0;
    int64_t done = 0;
    bool claimed = false;
  };
  // A state that cannot be read pays nothing.
  const State state =
      query_one(
          conn,
          "SELECT COUNT(*), COALESCE(SUM(completed = 1), 0), COALESCE(MAX(bonus_claimed), 0) "
          "FROM daily_quests WHERE date = ?1",
          [](const Row& row) -> Result<State> {
            State s;
            DW_TRY(s.total, row.i64(0));
            DW_TRY(s.done, row.i64(1));
            DW_TRY(s.claimed, row.flag_nonzero(2));
            return s;
          },
          date)
          .value_or(State{});
  if (state.total == 0 || state.done != state.total || state.claimed) return false;
  DW_CHECK(execute(conn, "UPDATE daily_quests SET bonus_claimed = 1 WHERE date = ?1", date));
  DW_CHECK(
      record_points(conn, clock, PointSource::CheckIn, kQuestBonusPoints, kQuestBonusDescription));
  DW_CHECK(scope.commit());
  return true;
}

}  // namespace dw
