#pragma once
// Classification rules, and whether an application or web domain is a distraction.

#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "storage/classification_records.h"
#include "storage/database.h"

namespace dw {

// An empty category id is stored as none.
Result<void> add_rule(Database& db, const Rule& rule);
// Leaves the focus allow-list flag as it is; an unknown id changes nothing.
Result<void> update_rule(Database& db, const Rule& rule);
Result<void> delete_rule(Database& db, std::string_view rule_id);

// Enabled rules scored -1.0 or lower mark distractions: a process rule when its pattern occurs
// in the application id, a domain rule when it occurs in the domain (only when one is given),
// both compared in Unicode lower case. Title rules never match.
Result<bool> is_distraction(Database& db, std::string_view app_id,
                            const std::optional<std::string>& domain);

}  // namespace dw
