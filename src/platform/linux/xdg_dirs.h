#pragma once
// The per-user base directories of the XDG specification.

#include <filesystem>

#include "core/result.h"
#include "platform/platform.h"

namespace dw::desktop {

// A relative value of a base-directory variable is invalid and ignored, yet GLib and WebKit,
// here and in the processes started from here, would take it as it stands and write below the
// current folder. Removes such values from the environment (relative entries of the search
// lists too), so nothing reads them. At start, before any other thread exists.
void drop_relative_xdg_values();

// $HOME when absolute, else the user's entry in the password database.
Result<std::filesystem::path> home_dir();
// $XDG_DATA_HOME, else ~/.local/share. A relative value in the variable is ignored.
Result<std::filesystem::path> xdg_data_home();
// $XDG_CONFIG_HOME, else ~/.config.
Result<std::filesystem::path> xdg_config_home();
// $XDG_CACHE_HOME, else ~/.cache.
Result<std::filesystem::path> xdg_cache_home();
// $XDG_STATE_HOME, else ~/.local/state.
Result<std::filesystem::path> xdg_state_home();
// The program's cache: $XDG_CACHE_HOME/<identifier>.
Result<std::filesystem::path> program_cache_dir();
// The program's own private folder for sockets and locks: in $XDG_RUNTIME_DIR, else a private
// folder of this user in /tmp. Created (0700) here.
Result<std::filesystem::path> program_runtime_dir();

class XdgPaths final : public Paths {
 public:
  // $XDG_DATA_HOME/<identifier>.
  Result<std::filesystem::path> app_data_dir() override;
};

}  // namespace dw::desktop
