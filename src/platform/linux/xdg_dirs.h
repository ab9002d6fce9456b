#pragma once
// The per-user base directories of the XDG specification.

#include <filesystem>

#include "core/result.h"
#include "platform/platform.h"

namespace dw::desktop {

// $XDG_DATA_HOME, else ~/.local/share. A relative value in the variable is ignored.
Result<std::filesystem::path> xdg_data_home();
// $XDG_CONFIG_HOME, else ~/.config.
Result<std::filesystem::path> xdg_config_home();
// The program's own private folder for sockets and locks: in $XDG_RUNTIME_DIR, else a private
// folder of this user in /tmp. Created (0700) here.
Result<std::filesystem::path> program_runtime_dir();

class XdgPaths final : public Paths {
 public:
  // $XDG_DATA_HOME/<identifier>.
  Result<std::filesystem::path> app_data_dir() override;
};

}  // namespace dw::desktop
