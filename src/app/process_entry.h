#pragma once
// The process entry's preparation and the start-hidden flag.

#include <span>
#include <string_view>

namespace dw {

// Before any program code: the standard streams open (on /dev/null when closed), SIGPIPE
// ignored so a closed pipe is an error rather than death, the main thread named "dayweaver".
void prepare_process();

// On Linux the main thread's name is the name that ps, top and pgrep show for the process.
inline constexpr std::string_view kMainThreadName = "dayweaver";

// True when one argument is exactly "--minimized".
bool has_start_hidden_flag(std::span<const std::string_view> args);

}  // namespace dw
