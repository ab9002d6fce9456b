#pragma once
// The web browsers whose page the tracker reads.

#include <optional>
#include <string>
#include <string_view>

namespace dw {

// By the application's lower-cased display name, exactly.
bool is_browser_name(std::string_view lower_name);

// As the desktop names a browser application: by its display name as above, or, on Linux,
// where the display name is the desktop entry's localised one ("Chromium Web Browser"), by its
// program's file name, its desktop entry id or its window class (WM_CLASS), in any letter case.
bool is_browser_app(std::string_view name, const std::optional<std::string>& exe_path,
                    const std::optional<std::string>& desktop_id,
                    const std::optional<std::string>& window_class = std::nullopt);

}  // namespace dw
