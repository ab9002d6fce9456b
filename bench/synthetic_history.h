#pragma once
// A synthetic history for benchmarks: N days of realistic activity across ~60 applications and
// ~200 domains, with check-ins, goals, quests, points and achievements.

#include <cstdint>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw::bench {

struct HistoryShape {
  int days = 730;
  int events_per_day = 800;
  uint32_t seed = 42;
};

// Writes the history ending on the local day of `end` (inclusive) into an initialised database.
Result<void> generate_history(Database& db, const DateTime& end, const HistoryShape& shape);

}  // namespace dw::bench
