#pragma once
// The daily check-in: today's focus time becomes one check-in record with a tier and points; a
// new check-in also advances the streak, pays any milestone and can earn a shield, and a later
// run the same day can raise the tier.

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"

namespace dw {

enum class CheckInStatus { Success, NotQualified, AlreadyCheckedIn, Upgraded };
// "success", "not_qualified", "already_checked_in", "upgraded"
std::string_view check_in_status_text(CheckInStatus status);

struct CheckInResult {
  CheckInStatus status = CheckInStatus::NotQualified;
  std::optional<CheckIn> check_in;
  std::optional<int64_t> points_earned;
  std::optional<int32_t> milestone_reward;
  std::optional<int32_t> new_streak;
  std::optional<bool> shield_earned;
};

// {"status","checkIn","pointsEarned","milestoneReward","newStreak","shieldEarned"}
Json to_json(const CheckInResult& result);

// Runs as one transaction under the connection lock: overlapping runs cannot both check in,
// and a failed step leaves nothing half done. Errors carry the text the page shows.
Result<CheckInResult> process_daily_check_in(Database& db, const Clock& clock);

}  // namespace dw
