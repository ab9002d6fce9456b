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

// 2025-03-01T12:00:00Z: the last day of the shared history.
inline const DateTime kHistoryEnd = DateTime::from_unix(1740830400);
// Two years of the default shape ending at kHistoryEnd, in memory with the schema and seeds,
// made once per process for every benchmark that only reads it.
Database& shared_history();

}  // namespace dw::bench
