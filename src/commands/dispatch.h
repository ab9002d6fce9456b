#pragma once
// The command dispatcher: routes a call from the page by name and answers it once, with the
// command's JSON result or an error text, exactly as the page receives it.

#include <string_view>

#include "commands/app_state.h"
#include "commands/command.h"
#include "platform/platform.h"

namespace dw {

// Runs the command on the calling thread (tests, benchmarks, the driver's checks).
Result<Json> dispatch(const CommandTable& table, AppState& state, std::string_view name,
                      std::string_view args_json);
Result<Json> dispatch(AppState& state, std::string_view name, std::string_view args_json);

// The page's path, called on the main thread: log_frontend answers at once; every other command
// runs as a task of its own and answers when it ends.
void dispatch_async(const CommandTable& table, AppState& state, CommandCall call);
void dispatch_async(AppState& state, CommandCall call);

}  // namespace dw
