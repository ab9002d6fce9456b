#pragma once
// The achievement tables: the stored definitions, the user's row per achievement (progress in
// percent, 100 once unlocked) and the announcement of each unlock. Progress never lowers and an
// unlock keeps the time it was first made. Each function takes the connection lock itself,
// unless it receives the connection.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/gamification_records.h"

namespace dw {

// Every definition, by points ascending, equal points in the order they were written; an
// unreadable row is left out.
Result<std::vector<Achievement>> load_achievement_definitions(Database::Conn& conn);
// Every user row, in no particular order; an unreadable row is left out.
Result<std::vector<UserAchievement>> load_user_achievements(Database::Conn& conn,
                                                            const DateTime& now);

// Raises the progress of a locked achievement to `progress` (at most 99), creating its row.
Result<void> save_achievement_progress(Database::Conn& conn, std::string_view achievement_id,
                                       int32_t progress, const DateTime& now);
Result<void> save_achievement_progress(Database& db, const Clock& clock,
                                       std::string_view achievement_id, int32_t progress);
// Sets progress 100; the time is the first unlock's.
Result<void> unlock_achievement_row(Database::Conn& conn, std::string_view achievement_id,
                                    const DateTime& now);
Result<void> unlock_achievement_row(Database& db, const Clock& clock,
                                    std::string_view achievement_id);

// The definitions of the unlocked achievements not yet announced.
Result<std::vector<Achievement>> load_unnotified_achievements(Database& db);
// The same, marked as announced in the same step: an unlock is taken by one caller only. On a
// failure nothing is marked.
Result<std::vector<Achievement>> take_unnotified_achievements(Database& db);
// An id without a row changes nothing.
Result<void> mark_achievement_row_notified(Database& db, std::string_view achievement_id);

// Each stored definition with the user's state.
Result<std::vector<AchievementWithStatus>> merge_achievement_status(Database& db,
                                                                    const Clock& clock);

}  // namespace dw
