#pragma once
// One calendar month of check-ins and shield uses, selected by day keys.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "storage/checkin_records.h"
#include "storage/database.h"

namespace dw {

// ("YYYY-MM-01", first day of the next month) as texts; nothing is validated, so a month of 0
// or above 12 gives bounds no stored day lies between. Years are padded to four characters.
std::pair<std::string, std::string> month_date_bounds(int32_t year, uint32_t month);

// Days a shield covered in the month, ascending.
Result<std::vector<std::string>> month_shield_usage(Database& db, int32_t year, uint32_t month);
// The month's check-in records, ascending by date.
Result<std::vector<CheckIn>> month_check_ins(Database& db, const Clock& clock, int32_t year,
                                             uint32_t month);

}  // namespace dw
