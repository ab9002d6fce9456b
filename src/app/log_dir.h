#pragma once
// Where the log file, the exit markers and the panic log live.

#include <filesystem>
#include <string_view>

namespace dw {

inline constexpr std::string_view kFallbackLogDir = "/tmp/dayweaver-logs";

// XDG_STATE_HOME joined with "dayweaver" when it is an absolute UTF-8 path; else HOME joined
// with ".local/state/dayweaver" (an empty HOME gives that relative path); the fallback when HOME
// is unset or not UTF-8 either.
std::filesystem::path log_dir_from_env(const char* state_home, const char* home);

// Creates the directory with its parents (0777 before the umask); a failure is left for the
// writers to meet. The shared fallback is made private (0700) and counts only when it is a
// real directory of this user that nobody else can write into: false means "do not write".
// Safe in a signal handler.
bool prepare_log_dir(const char* dir);

}  // namespace dw
