#pragma once
// The log file and its copy on stderr, started once by the run routine.

#include <filesystem>
#include <string_view>

#include "app/rotating_log_sink.h"
#include "core/log.h"
#include "core/result.h"

namespace dw {

inline constexpr std::string_view kLogLevelVariable = "DAYWEAVER_LOG";
inline constexpr std::string_view kLogFileName = "dayweaver.log";
inline constexpr std::string_view kPreviousLogFileName = "dayweaver.previous.log";

// A level ("debug"), or comma-separated "target=level" entries with an optional bare level for
// every other target. Levels: off, error, warn, info, debug, trace, in any letter case. Unset,
// not UTF-8, or any part that does not parse: "info" for everything.
log::LevelSpec parse_level_spec(const char* text);

// "dayweaver.log" in the log directory, plus stderr; every line is written through at once. The
// previous run's file is kept as "dayweaver.previous.log" (replacing the one before it), so the
// log of a run that crashed survives the restart; the file rotates into "dayweaver.log.1" once
// it would pass `rotate_at` bytes.
Result<void> start_file_logger(const std::filesystem::path& log_dir, const log::LevelSpec& spec,
                               uint64_t rotate_at = kLogRotateBytes);
// The stand-in when the file cannot be used: stderr only, "info".
void start_stderr_logger();

}  // namespace dw
