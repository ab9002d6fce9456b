#pragma once
// The categories time is sorted into: listing, adding, changing and deleting them.

#include <string_view>
#include <vector>

#include "core/result.h"
#include "storage/classification_records.h"
#include "storage/database.h"

namespace dw {

// Ordered by sort_order, then name (bytes). Unreadable rows are left out.
Result<std::vector<Category>> list_categories(Database& db);
Result<void> add_category(Database& db, const Category& category);
// Changes everything but the id and whether it is custom; an unknown id changes nothing.
Result<void> update_category(Database& db, const Category& category);
// Only a custom category is deleted; the applications pinned to it move to the fallback
// category. Anything else is left untouched, and is not an error.
Result<void> delete_category(Database& db, std::string_view category_id);

}  // namespace dw
