#pragma once
// The recorded active time of a range of local days as one record per day and application, with
// the application's category and that category's default score, written as CSV or JSON text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

struct ExportRange {
  Day first;
  Day last;
};

// A date that is absent or no date takes its default: 30 days before today for the start, today
// for the end.
ExportRange export_range(const std::optional<std::string>& start_date,
                         const std::optional<std::string>& end_date, const Clock& clock);

// Newest day first, within a day the longest first (then by name and id). Takes the connection
// lock.
Result<std::vector<ExportRow>> export_rows(Database& db, const ExportRange& range);

// A header line and one line per row, each ended by a line feed.
std::string export_csv(const std::vector<ExportRow>& rows);

// A name as one CSV field: "," becomes ";" and a line break a blank, so a record stays one line;
// a name holding a double quote is enclosed in double quotes with its quotes doubled.
std::string csv_name(std::string_view name);

}  // namespace dw
