#pragma once
// Protection shields: the held count of row 'main', earning one, and spending one on a day.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

struct ProtectionShieldStatus {
  int32_t total = 0;
  int32_t max_hold = 2;
  std::vector<std::string> used_dates;    // not filled here: see month_shield_usage
  std::optional<std::string> updated_at;  // the stored text, unchanged
  friend bool operator==(const ProtectionShieldStatus&, const ProtectionShieldStatus&) = default;
};

// {"total","maxHold","usedDates"[,"updatedAt"]}: updatedAt is left out when absent.
Json to_json(const ProtectionShieldStatus& status);

// Never fails: a missing or unreadable row reads as 0 held, a limit of 2, no updatedAt.
ProtectionShieldStatus load_protection_shields(Database& db);
ProtectionShieldStatus load_protection_shields(Database::Conn& conn);

// Adds one shield when fewer than the limit are held, creating the shield row when it is
// missing. False when nothing changed (full).
Result<bool> award_protection_shield(Database& db, const Clock& clock);
Result<bool> award_protection_shield(Database::Conn& conn, const Clock& clock);

// Spends one shield on `date` and records the use. False, with nothing written, when none is
// held.
Result<bool> consume_protection_shield(Database& db, const Clock& clock, std::string_view date);
Result<bool> consume_protection_shield(Database::Conn& conn, const Clock& clock,
                                       std::string_view date);

}  // namespace dw
