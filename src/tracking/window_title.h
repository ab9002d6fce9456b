#pragma once
// A browser window's title without the browser's own name at its end.

#include <optional>
#include <string>
#include <string_view>

namespace dw {

// Drops the first known browser suffix that leaves some text, then trims; absent when nothing
// is left.
std::optional<std::string> clean_window_title(std::string_view title);

}  // namespace dw
