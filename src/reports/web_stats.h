#pragma once
// Active time in web pages, per domain and per page (domain and title), over local days.

#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// Longest first, then by domain (and title). A visit is one active event. Days `first` to `last`
// both included; none when `first` is after `last`. Each takes the connection lock.
Result<std::vector<DomainStat>> domain_stats(Database& db, const Day& first, const Day& last);
// Events whose title is missing or only blanks count for their domain, not as a page.
Result<std::vector<PageStat>> page_stats(Database& db, const Day& first, const Day& last);

}  // namespace dw
