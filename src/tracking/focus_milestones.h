#pragma once
// The focus milestone notices the page has not shown yet, and marking them shown. The tracking
// loop raises them; nothing here changes a milestone but its seen flag.

#include <string>
#include <vector>

#include "core/result.h"
#include "storage/database.h"
#include "storage/focus_records.h"

namespace dw {

// Oldest first; one unreadable row fails the whole list.
Result<std::vector<MilestoneEvent>> pending_milestones(Database& db);
// Unknown and repeated ids are no error. An empty list touches nothing.
Result<void> mark_milestones_seen(Database& db, const std::vector<std::string>& ids);

}  // namespace dw
