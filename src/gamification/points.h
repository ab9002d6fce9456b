#pragma once
// The one way points are paid (a points-log row plus the level moved in the same transaction),
// the level record, and the newest-first points log.

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/gamification_records.h"

namespace dw {

// Appends one log row and moves the level. A total that would leave the 64-bit range is
// refused and nothing is written.
Result<UserLevel> record_points(Database& db, const Clock& clock, PointSource source,
                                int64_t points, std::string_view description);
// The same on a connection whose lock the caller holds (joins the caller's transaction).
Result<UserLevel> record_points(Database::Conn& conn, const Clock& clock, PointSource source,
                                int64_t points, std::string_view description);

// Row 'main'; created with 0 points, level 1 and 100 to go when missing. Level and distance are
// served as stored.
Result<UserLevel> load_user_level(Database& db, const Clock& clock);
Result<UserLevel> load_user_level(Database::Conn& conn, const Clock& clock);
// Writes all four values into row 'main', inserting it when missing.
Result<void> save_user_level(Database& db, const UserLevel& level);
Result<void> save_user_level(Database::Conn& conn, const UserLevel& level);

// Newest created_at first. Unreadable rows are skipped; only a statement that cannot run (a
// limit beyond the signed 64-bit range included) is an error.
Result<std::vector<PointLog>> recent_point_logs(Database& db, const Clock& clock, uint64_t limit);

}  // namespace dw
