#pragma once
// The built-in achievements: the only source of the achievements table, copied into it by
// seed_achievement_definitions whenever a definition is missing there.

#include <array>
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "storage/database.h"
#include "storage/gamification_records.h"

namespace dw {

struct AchievementDefinition {
  std::string_view id;
  std::string_view name;
  std::string_view description;
  std::string_view icon;
  AchievementCategory category;
  AchievementConditionType condition_type;
  std::string_view metric;
  int64_t value;
  int32_t points;
  std::string_view rarity;
  bool hidden;
  // Month and day ("03-01") of the first and last day of a seasonal definition; empty otherwise.
  std::string_view start_date;
  std::string_view end_date;
};

// In writing order: definitions with equal points are listed in this order.
extern const std::array<AchievementDefinition, 99> kBuiltinAchievements;

// Writes every definition whose id is not stored yet, in table order; a stored row is never
// changed. The caller holds the connection. Stops at the first failing write.
Result<void> seed_achievement_definitions(Database::Conn& conn);
Result<void> seed_achievement_definitions(Database& db);

}  // namespace dw
