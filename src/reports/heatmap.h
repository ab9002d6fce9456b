#pragma once
// Active and idle seconds per local hour of each local day of a range, each event whole in the
// hour its start falls in.

#include <cstdint>
#include <string>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

struct HeatmapCell {
  uint32_t hour = 0;
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
  double productivity_score = 0.0;  // 0.7 × the share of the hour's events that are active
};

struct HeatmapDay {
  std::string date;
  std::vector<HeatmapCell> hours;  // the hours with events, ascending
};

Json to_json(const HeatmapCell& cell);
Json to_json(const HeatmapDay& day);

// The days with events, ascending; none when `first` is after `last`. An event whose start
// cannot be read has no hour and is left out. Takes the connection lock and logs the number of
// days found.
Result<std::vector<HeatmapDay>> heatmap(Database& db, const Day& first, const Day& last);

}  // namespace dw
