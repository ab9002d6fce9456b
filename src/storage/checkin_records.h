#pragma once
// Daily check-ins, streaks and protection-shield uses: fields, JSON forms (writer and argument
// reader) and the row readers of check_ins, streaks and shield_usage.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/datetime.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/statement.h"

namespace dw {

enum class CheckInTier { Basic, Standard, Quality, Perfect };

inline constexpr std::array<std::string_view, 4> kCheckInTierNames = {"basic", "standard",
                                                                      "quality", "perfect"};

std::string_view check_in_tier_text(CheckInTier value);
Result<void> decode(const Json& v, CheckInTier& out);
// null → absent; a name (or the single-key object form) → the tier; anything else refused.
Result<std::optional<CheckInTier>> read_check_in_tier(const Json& v);
// The stored `tier` text read as a quoted JSON string; NULL or no match → absent.
std::optional<CheckInTier> parse_check_in_tier_text(const std::optional<std::string>& text);

struct CheckIn {
  std::string date;  // local day
  int64_t active_sec = 0;
  int64_t focus_sec = 0;
  double efficiency = 0.0;
  bool is_valid = false;
  bool is_makeup = false;
  DateTime created_at;
  std::optional<CheckInTier> tier;
  std::optional<int32_t> base_points;
  std::optional<double> bonus_multiplier;
  std::optional<int32_t> total_points;

  friend bool operator==(const CheckIn&, const CheckIn&) = default;
};

struct Streak {
  std::string streak_id;
  std::string start_date;
  std::optional<std::string> end_date;
  int32_t length = 0;
  bool is_current = false;
  std::vector<int32_t> rewards_claimed;  // milestone day counts already rewarded

  friend bool operator==(const Streak&, const Streak&) = default;
};

struct StreakMilestone {
  int32_t days = 0;
  int32_t reward = 0;
  int32_t days_remaining = 0;

  friend bool operator==(const StreakMilestone&, const StreakMilestone&) = default;
};

struct CheckInStats {
  int32_t current_streak = 0;
  int32_t longest_streak = 0;
  int32_t total_check_ins = 0;
  bool today_checked_in = false;
  std::vector<CheckIn> recent_check_ins;
  int32_t protection_shields = 0;
  std::optional<StreakMilestone> next_milestone;

  friend bool operator==(const CheckInStats&, const CheckInStats&) = default;
};

struct ShieldUsage {
  std::string date;     // the local day the shield bridged
  std::string used_at;  // the stored date-time text, carried unchanged

  friend bool operator==(const ShieldUsage&, const ShieldUsage&) = default;
};

// JSON keys in field order; identify_* give a key's 1-based field position, 0 for any other key.
inline constexpr std::array<std::string_view, 11> kCheckInFields = {
    "date",      "activeSec", "focusSec",   "efficiency",      "isValid",    "isMakeup",
    "createdAt", "tier",      "basePoints", "bonusMultiplier", "totalPoints"};
inline constexpr std::array<std::string_view, 6> kStreakFields = {
    "streakId", "startDate", "endDate", "length", "isCurrent", "rewardsClaimed"};
int identify_check_in_field(std::string_view key);
int identify_streak_field(std::string_view key);

// Lists of 32-bit integers (rewardsClaimed / rewards_claimed).
std::string write_i32_list(const std::vector<int32_t>& values);  // "[7,14]", "[]"
// A JSON array of integers that fit 32 bits; null, another type, a fraction or an
// out-of-range element is refused.
Result<std::vector<int32_t>> json_to_i32_list(const Json& v);
// The stored text as such an array (white space allowed around the value and its elements).
Result<std::vector<int32_t>> parse_i32_list_text(std::string_view text);

// Absent tier, points and multiplier are null; a non-finite real is null.
Json to_json(const CheckIn& check_in);
Json to_json(const Streak& streak);  // endDate null when absent
Json to_json(const StreakMilestone& milestone);
Json to_json(const CheckInStats& stats);  // nextMilestone null when absent
Json to_json(const ShieldUsage& usage);
inline Json write_check_in_json(const CheckIn& check_in) { return to_json(check_in); }
Json write_check_ins_json(const std::vector<CheckIn>& check_ins);
inline Json write_streak_json(const Streak& streak) { return to_json(streak); }
inline Json write_check_in_stats_json(const CheckInStats& stats) { return to_json(stats); }

Result<void> decode(const Json& v, CheckIn& out);
Result<void> decode(const Json& v, Streak& out);

// Columns: date, active_sec, focus_sec, efficiency, is_valid, is_makeup, created_at, tier,
// base_points, bonus_multiplier, total_points.
Result<CheckIn> map_check_in_row(const Row& row, const DateTime& now);
// Columns: streak_id, start_date, end_date, length, is_current, rewards_claimed (NULL or
// unreadable → empty list).
Result<Streak> map_streak_row(const Row& row);
// Columns: date, used_at.
Result<ShieldUsage> map_shield_usage_row(const Row& row);

}  // namespace dw
