#pragma once
// The current streak of consecutive check-in days: reading, storing, advancing it on a
// check-in, and the start-up check that bridges a gap with a shield or ends the streak.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"

namespace dw {

// The first row with is_current = 1, or absent.
Result<std::optional<Streak>> load_current_streak(Database& db);
Result<std::optional<Streak>> load_current_streak(Database::Conn& conn);

// Inserts the streak, or replaces everything but start_date of the row with its id.
Result<void> save_streak_row(Database& db, const Streak& streak);
Result<void> save_streak_row(Database::Conn& conn, const Streak& streak);
// A streak the page hands in: its start and end dates must read as calendar days, else the date
// reader's reason and nothing is stored. Stored "%Y-%m-%d", as the streak check compares them.
Result<void> save_given_streak(Database& db, Streak streak);

// Every current row: ended on `end_date`, or lengthened by one day ending on it.
Result<void> end_current_streak(Database::Conn& conn, std::string_view end_date);
Result<void> extend_current_streak(Database::Conn& conn, std::string_view end_date);

// Counts `today` (a "%Y-%m-%d" day) into the current streak: it grows by one when it last
// counted yesterday or today, otherwise it is closed and a new one of length 1 starts. Answers
// the length the streak now has.
Result<int32_t> advance_streak_on_check_in(Database::Conn& conn, std::string_view today);

enum class StreakState { Active, Protected, Broken };
std::string_view streak_state_text(StreakState state);  // "active", "protected", "broken"

// A current streak that last counted before yesterday is bridged to yesterday with one shield,
// or, without a shield, ended where it stopped.
Result<StreakState> check_streak_break(Database& db, const Clock& clock);

}  // namespace dw
