#pragma once
// What the daily quests and the goals measure of one local day, read in one pass over the day's
// events with the reports' classification: each event in exactly one category (unclassified
// time in the fallback category, which counts like any other).

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct DayMeasure {
  int64_t active_sec = 0;  // non-idle seconds
  int64_t focus_sec = 0;
  int64_t app_count = 0;                 // applications with non-idle events
  std::vector<CategoryStat> categories;  // one entry per category with non-idle events

  // Focus seconds as a percentage of active seconds; 0 without active time.
  double efficiency() const;
  // The efficiency cut to a whole percent (toward zero).
  int64_t efficiency_percent() const;
  int64_t category_seconds(std::string_view category_id) const;
};

// The caller holds the connection. A figure that cannot be read is 0.
DayMeasure measure_day(Database::Conn& conn, const Day& day);

}  // namespace dw
