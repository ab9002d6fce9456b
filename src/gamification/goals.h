#pragma once
// The user's daily goals as stored records. Ids are the caller's.

#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/goal_records.h"

namespace dw {

// Stores every field as given, the caller's times included. An existing id fails on the key.
Result<void> create_goal_row(Database& db, const Goal& goal);
// Changes everything but the id and the creation time; updated_at becomes now. An unknown id
// changes nothing.
Result<void> update_goal_row(Database& db, const Clock& clock, const Goal& goal);
// The goal and its progress rows of every date, together or not at all.
Result<void> delete_goal_row(Database& db, std::string_view goal_id);

// Every goal, enabled or not, newest created_at first. Unreadable rows are left out.
Result<std::vector<Goal>> load_goals(Database& db, const Clock& clock);
Result<std::vector<Goal>> load_goals(Database::Conn& conn, const Clock& clock);

}  // namespace dw
