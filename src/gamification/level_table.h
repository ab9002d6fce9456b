#pragma once
// The ten levels and the rule that places a points total among them.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace dw {

struct LevelInfo {
  int32_t level = 0;
  std::string_view name;
  int64_t min_points = 0;
  std::vector<std::string_view> privileges;
};

// Level 1 first.
std::vector<LevelInfo> level_table();
// {"level","name","minPoints","privileges"} per level, in table order.
Json level_infos_json();

struct LevelPosition {
  int32_t current_level = 1;
  int64_t points_to_next = 100;
  friend bool operator==(const LevelPosition&, const LevelPosition&) = default;
};

// Past the last threshold the distance is to 7500 and turns negative above it; a negative total
// is level 1 with exactly 100 to go.
LevelPosition level_for_total(int64_t total);

}  // namespace dw
