#pragma once
// The check-in statistics: streaks, counts, today's state, the latest records, shields held and
// the next milestone.

#include "core/clock.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"

namespace dw {

// Read under one hold of the lock, so the figures agree with each other. Fails only when the
// current streak, today's record or the recent records cannot be read.
Result<CheckInStats> compute_check_in_stats(Database& db, const Clock& clock);

}  // namespace dw
