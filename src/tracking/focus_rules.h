#pragma once
// Adding and removing focus rules: rows of the shared rules table that block a distraction
// (score -1.0) or allow an application or site whatever blocks it (the allow flag).

#include <string_view>

#include "core/result.h"
#include "storage/database.h"

namespace dw {

// Adds nothing when a rule of the same kind and match type has the pattern already, letter case
// aside (disabled and classification rules count too).
Result<void> add_focus_rule(Database& db, std::string_view pattern, std::string_view match_type,
                            bool is_whitelist);
// Removes the rules row with that id, whatever kind of rule it is; an unknown id is no error.
Result<void> remove_focus_rule(Database& db, std::string_view rule_id);

}  // namespace dw
