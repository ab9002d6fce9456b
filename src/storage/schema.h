#pragma once
// Creates and migrates the database file at every start and seeds its default rows.

#include "core/clock.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

// Schema script, column migrations and the protection-shield row.
Result<void> init_schema(Database& db, const Clock& clock);
// Default categories (only into an empty table) and the preset rules that are missing.
Result<void> seed_defaults(Database& db);

}  // namespace dw
