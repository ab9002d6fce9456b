#pragma once
// Date arguments of the report commands: "%Y-%m-%d" read leniently (one- or two-digit month and
// day, white space before a number), with the reasons the page has always been shown.

#include <string>
#include <string_view>

#include "core/datetime.h"
#include "core/result.h"

namespace dw {

// Errors: "input contains invalid characters", "premature end of input", "trailing input",
// "input is out of range".
Result<Day> parse_date_argument(std::string_view text);

// The same day written "%Y-%m-%d", the one form the readers of a stored date look for.
Result<std::string> padded_date_argument(std::string_view text);

}  // namespace dw
