#pragma once
// Reading and writing the one check_ins row of a day.

#include <optional>
#include <string_view>

#include "core/clock.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"

namespace dw {

// The eleven columns in record order, for every reader of check_ins.
inline constexpr std::string_view kCheckInColumns =
    "date, active_sec, focus_sec, efficiency, is_valid, is_makeup, created_at, tier, "
    "base_points, bonus_multiplier, total_points";

// The row whose date equals `date` as text, or absent.
Result<std::optional<CheckIn>> load_check_in(Database& db, const Clock& clock,
                                             std::string_view date);
Result<std::optional<CheckIn>> load_check_in(Database::Conn& conn, const Clock& clock,
                                             std::string_view date);

// Inserts the record; a row of the same date keeps its is_makeup and created_at and takes
// everything else.
Result<void> save_check_in_row(Database& db, const CheckIn& check_in);
Result<void> save_check_in_row(Database::Conn& conn, const CheckIn& check_in);
// A check-in the page hands in: its date must read as a calendar day, else the date reader's
// reason and nothing is stored. Stored "%Y-%m-%d": the calendar and the streak count days by
// that text.
Result<void> save_given_check_in(Database& db, CheckIn check_in);

}  // namespace dw
