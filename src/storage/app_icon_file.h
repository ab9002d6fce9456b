#pragma once
// Where an application's icon file lives: one PNG per application in "app_icons" of the data
// directory, named after its app id.

#include <filesystem>
#include <string>
#include <string_view>

namespace dw {

inline constexpr std::string_view kIconDirName = "app_icons";

// The app id with every character that is neither a Unicode letter or digit nor "-" made "_",
// then ".png": "a.b/c" gives "a_b_c.png".
std::string icon_file_name(std::string_view app_id);
std::filesystem::path icon_file_path(const std::filesystem::path& app_data_dir,
                                     std::string_view app_id);

}  // namespace dw
