#pragma once
// The panic handler: every panic(), an uncaught exception reaching std::terminate, and the fatal
// signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL) log "[PANIC] …", mark the run as an
// "error_exit" (unless it already ended in order), append to "panic.log" and abort the process.

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/exit_tracker.h"

namespace dw {

inline constexpr std::string_view kPanicCode = "PANIC";
inline constexpr int32_t kPanicExitCode = 101;

struct PanicHandlerSetup {
  std::filesystem::path log_dir;
  std::shared_ptr<ExitTracker> tracker;
  // The log file, when the file logger runs: the signal path appends its line there directly.
  std::optional<std::filesystem::path> log_file;
};

// Once, on the main thread, before other threads exist. Replaces any previous handler.
void install_panic_handler(const PanicHandlerSetup& setup);

}  // namespace dw
