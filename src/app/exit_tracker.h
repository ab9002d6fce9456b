#pragma once
// The exit markers of this run: "last-exit.json" (the latest record), "exit-history.jsonl"
// (every record) and the tracker that lets exactly one final record through.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/exit_status.h"

namespace dw {

inline constexpr std::string_view kLastExitFile = "last-exit.json";
inline constexpr std::string_view kExitHistoryFile = "exit-history.jsonl";
inline constexpr std::string_view kPanicLogFile = "panic.log";
inline constexpr std::string_view kInterruptedCode = "PREVIOUS_RUN_INTERRUPTED";
inline constexpr std::string_view kInterruptedDetail =
    "Previous run did not record a graceful shutdown. The process may have crashed or been "
    "terminated externally.";

class ExitTracker {
 public:
  ExitTracker(std::filesystem::path log_dir, std::string started_at, uint32_t pid);
  ExitTracker(const ExitTracker&) = delete;
  ExitTracker& operator=(const ExitTracker&) = delete;

  const std::filesystem::path& log_dir() const { return log_dir_; }
  const std::string& started_at() const { return started_at_; }
  uint32_t pid() const { return pid_; }

  // Holding a Lock is holding the tracker.
  class Lock {
   public:
    Lock(Lock&& other) noexcept : tracker_(std::exchange(other.tracker_, nullptr)) {}
    Lock& operator=(Lock&&) = delete;
    ~Lock();
    ExitTracker& tracker() const { return *tracker_; }
    bool finalized() const { return tracker_->finalized_; }
    void set_finalized() { tracker_->finalized_ = true; }

   private:
    friend class ExitTracker;
    explicit Lock(ExitTracker* t) : tracker_(t) {}
    ExitTracker* tracker_;
  };
  Lock lock();

  // For the panic path, safe in a signal handler: takes the lock unless the calling thread
  // already holds it, giving up after about `limit_ms`.
  enum class PanicLock { kTaken, kHeldByCaller, kBusy };
  PanicLock lock_for_panic(int limit_ms);
  void unlock_after_panic();
  // Only with the lock (or kHeldByCaller).
  bool finalized_unlocked() const { return finalized_; }
  void set_finalized_unlocked() { finalized_ = true; }

 private:
  void unlock();

  std::filesystem::path log_dir_;
  std::string started_at_;
  uint32_t pid_;
  std::atomic<int> owner_{0};  // thread id of the holder, 0 when free
  bool finalized_ = false;
};

// Writes the record to both files (creating the directory); every failure is ignored.
void write_exit_status(const std::filesystem::path& log_dir, const ExitStatus& status);

// Before anything else at start: a previous run that left "running" behind is recorded as
// interrupted.
void check_previous_run(const std::filesystem::path& log_dir);

// This run's "running" record.
ExitStatus running_status(const ExitTracker& tracker);

// The first of the exit request and the exit writes "normal_exit"; later calls write nothing.
void record_graceful_exit(ExitTracker::Lock& held, std::optional<int32_t> exit_code,
                          std::string_view reason);

}  // namespace dw
