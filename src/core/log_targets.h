#pragma once
// Log targets: the module paths that name where a line comes from.

#include <string_view>

namespace dw {

inline constexpr std::string_view kShellLogTarget = "dayweaver_lib";
inline constexpr std::string_view kCommandsLogTarget = "dayweaver_lib::commands";
inline constexpr std::string_view kTrackerLogTarget = "dayweaver_lib::tracker";
inline constexpr std::string_view kDatabaseLogTarget = "dayweaver_lib::database";
inline constexpr std::string_view kUrlExtractorLogTarget = "dayweaver_lib::url_extractor";
inline constexpr std::string_view kIconExtractorLogTarget = "dayweaver_lib::icon_extractor";
inline constexpr std::string_view kPermissionsLogTarget = "dayweaver_lib::permissions";

}  // namespace dw
