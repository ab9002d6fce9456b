#pragma once
// One PNG icon per application in "app_icons" of the data directory, made from the desktop's icon
// on first use and reused afterwards.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/result.h"
#include "platform/platform.h"
#include "storage/app_icon_file.h"
#include "storage/app_records.h"
#include "storage/database.h"

namespace dw {

inline constexpr std::chrono::seconds kIconTimeout{3};

// The path text of the application's icon file; an existing file is reused, otherwise the
// desktop is asked for the icon on the main thread (at most kIconTimeout). Absent when no icon
// can be made.
std::optional<std::string> get_app_icon(Platform& platform, Clock& clock,
                                        const std::filesystem::path& app_data_dir,
                                        const AppInfo& app);

Result<void> update_icon_path(Database& db, std::string_view app_id, std::string_view path);
// Every known application; unreadable rows are left out.
Result<std::vector<AppInfo>> list_known_apps(Database& db);
Result<std::optional<AppInfo>> find_known_app(Database& db, std::string_view app_id);

}  // namespace dw
