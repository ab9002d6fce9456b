#pragma once
// The page's own log lines, written into the program's log.

#include "commands/command.h"
#include "core/json.h"

namespace dw {

// Compact, with the members of every object in ascending key order; of a repeated key the last
// value counts.
Json sorted_json(const Json& value);

Result<Json> log_frontend(AppState& state, const CommandArgs& args);

}  // namespace dw
