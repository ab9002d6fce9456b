#pragma once
// One evaluation pass: every locked achievement in season is measured on the recorded activity
// and either unlocked or given its progress. The pass holds the connection for its whole run and
// writes in one transaction, so two passes, or a pass and a check-in, never interleave. When
// nothing it reads has changed since the last complete pass on this connection that unlocked
// nothing (the same local date and time zone, no write to the file), it measures nothing.

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// The ids unlocked and written by this pass, in evaluation order (points ascending); the error
// of a failed read of the definitions or of the user rows.
Result<std::vector<std::string>> evaluate_all_achievements(Database& db, const Clock& clock);

}  // namespace dw
