#pragma once
// Three small quests a local day, drawn from seven templates by a shuffle seeded with the date
// text (every installation gets the same three on the same date), their progress measured from
// the day's activity, and the bonus for completing all three, paid once a day.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/gamification_records.h"

namespace dw {

struct QuestTemplate {
  std::string_view quest_type;
  int32_t target = 0;
  int32_t reward = 0;
};

inline constexpr std::array<QuestTemplate, 7> kQuestTemplates = {{
    {"focus_30m", 1800, 10},
    {"active_1h", 3600, 10},
    {"app_variety", 3, 5},
    {"efficiency_80", 80, 15},
    {"cat_variety", 2, 5},
    {"goal_complete", 1, 10},
    {"early_start", 1, 10},
}};

inline constexpr int32_t kQuestBonusPoints = 20;
inline constexpr std::string_view kQuestBonusDescription = "Daily Quest Bonus";

// The date's three templates in the order they are created.
std::array<QuestTemplate, 3> pick_daily_quests(std::string_view date);

// What the quests of one day count.
struct QuestFigures {
  int64_t focus_sec = 0;
  int64_t active_sec = 0;
  int64_t app_count = 0;
  int64_t efficiency_percent = 0;
  int64_t category_count = 0;
  int64_t goals_completed = 0;  // completed progress rows of enabled goals
  bool early_start = false;     // non-idle activity that started before 09:00 local time
};

// The caller holds the connection. A figure that cannot be read is 0, which leaves its quest
// open.
QuestFigures measure_quest_day(Database::Conn& conn, const Day& day);
// 0 for an unknown quest type.
int64_t quest_value(const QuestFigures& figures, std::string_view quest_type);

// Creates the day's missing quests in one transaction, so a day ends up with its three or with
// none; a day left with fewer by an earlier version is filled up.
Result<void> generate_daily_quests(Database& db, const Day& day);
// Measures and stores the day's open quests. A completed quest keeps its value and completion
// time, also when two refreshes overlap.
Result<void> refresh_quest_progress(Database& db, const Clock& clock, const Day& day);
// The day's quests in creation order; a row that cannot be read fails the load.
Result<std::vector<DailyQuest>> load_day_quests(Database& db, const Day& day);

// Pays the day's bonus when all of today's quests are completed and it is not yet claimed. The
// flag and the payment land together or not at all; true when this call paid.
Result<bool> claim_quest_bonus(Database& db, const Clock& clock);

}  // namespace dw
