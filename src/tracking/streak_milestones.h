#pragma once
// Focus milestones: raised when the streak of continuous active use crosses 25, 60 or 90 minutes,
// each type at most once per its cooldown.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/datetime.h"
#include "storage/database.h"

namespace dw {

struct MilestoneKind {
  std::string_view type;
  uint64_t threshold_secs;
  uint64_t cooldown_secs;
};

inline constexpr std::array<MilestoneKind, 3> kMilestoneKinds = {{
    {"focus_25min", 1500, 1800},
    {"focus_60min", 3600, 3600},
    {"focus_90min", 5400, 5400},
}};

// Whether the streak crossed the threshold within the last `step` seconds.
bool milestone_due(const MilestoneKind& kind, uint64_t streak_secs, uint64_t step_secs);

// Inserts the milestone unless one of its type is still in its cooldown at `now`; logs either way.
void raise_milestone(Database& db, const MilestoneKind& kind, const DateTime& now,
                     uint64_t streak_secs);

}  // namespace dw
