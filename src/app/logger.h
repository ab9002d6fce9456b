#pragma once
// The log file and its copy on stderr, started once by the run routine.

#include <filesystem>
#include <string_view>

#include "core/log.h"
#include "core/result.h"

namespace dw {

inline constexpr std::string_view kLogLevelVariable = "DAYWEAVER_LOG";
inline constexpr std::string_view kLogFileName = "dayweaver.log";

// A level ("debug"), or comma-separated "target=level" entries with an optional bare level for
// every other target. Levels: off, error, warn, info, debug, trace, in any letter case. Unset,
// not UTF-8, or any part that does not parse: "info" for everything.
log::LevelSpec parse_level_spec(const char* text);

// "dayweaver.log" in the log directory, emptied at every start, plus stderr; every line is
// written through at once.
Result<void> start_file_logger(const std::filesystem::path& log_dir, const log::LevelSpec& spec);
// The stand-in when the file cannot be used: stderr only, "info".
void start_stderr_logger();

}  // namespace dw
