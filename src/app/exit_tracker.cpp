#include "app/exit_tracker.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "app/log_dir.h"
#include "app/signal_safe.h"
#include "core/json.h"
#include "core/panic.h"

namespace dw {

ExitTracker::ExitTracker(std::filesystem::path log_dir, std::string started_at, uint32_t pid)
    : log_dir_(std::move(log_dir)), started_at_(std::move(started_at)), pid_(pid) {}

ExitTracker::Lock ExitTracker::lock() {
  const int me = sigsafe::current_tid();
  for (;;) {
    int expected = 0;
    if (owner_.compare_exchange_weak(expected, me, std::memory_order_acquire)) break;
    if (expected == me) panic("the exit tracker was locked twice by one thread");
    // Held only around short file writes; no need for more than a polite wait.
    sigsafe::sleep_ms(1);
  }
  return Lock(this);
}

ExitTracker::Lock::~Lock() {
  if (tracker_) tracker_->unlock();
}

void ExitTracker::unlock() { owner_.store(0, std::memory_order_release); }

ExitTracker::PanicLock ExitTracker::lock_for_panic(int limit_ms) {
  const int me = sigsafe::current_tid();
  for (int waited = 0;; ++waited) {
    int expected = 0;
    if (owner_.compare_exchange_strong(expected, me, std::memory_order_acquire)) {
      return PanicLock::kTaken;
    }
    if (expected == me) return PanicLock::kHeldByCaller;
    if (waited >= limit_ms) return PanicLock::kBusy;
    sigsafe::sleep_ms(1);
  }
}

void ExitTracker::unlock_after_panic() { unlock(); }

namespace {

std::string in_dir(const std::filesystem::path& dir, std::string_view name) {
  return (dir / name).string();
}

ExitStatus sanitized(const ExitStatus& s) {
  ExitStatus out = s;
  auto clean = [](std::optional<std::string>& t) {
    if (t) *t = sanitize_utf8(*t);
  };
  out.status = sanitize_utf8(out.status);
  out.updated_at = sanitize_utf8(out.updated_at);
  clean(out.started_at);
  clean(out.error_code);
  clean(out.detail);
  return out;
}

}  // namespace

void write_exit_status(const std::filesystem::path& log_dir, const ExitStatus& status) {
  if (!prepare_log_dir(log_dir.c_str())) return;
  const ExitStatus clean = sanitized(status);
  const std::string last = in_dir(log_dir, kLastExitFile);
  sigsafe::replace_file(last.c_str(), (last + ".tmp").c_str(), exit_status_pretty(clean) + "\n");
  sigsafe::append_file(in_dir(log_dir, kExitHistoryFile).c_str(),
                       exit_status_compact(clean) + "\n");
}

void check_previous_run(const std::filesystem::path& log_dir) {
  std::ifstream in(log_dir / kLastExitFile, std::ios::binary);
  if (!in) return;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return;
  auto previous = parse_exit_status(text);
  if (!previous || previous->status != kStatusRunning) return;
  ExitStatus interrupted;
  interrupted.status = std::string(kStatusErrorExit);
  interrupted.pid = previous->pid;
  interrupted.updated_at = exit_time_now();
  interrupted.started_at = previous->started_at;
  interrupted.error_code = std::string(kInterruptedCode);
  interrupted.detail = std::string(kInterruptedDetail);
  write_exit_status(log_dir, interrupted);
}

ExitStatus running_status(const ExitTracker& tracker) {
  ExitStatus s;
  s.status = std::string(kStatusRunning);
  s.pid = tracker.pid();
  s.updated_at = exit_time_now();
  s.started_at = tracker.started_at();
  s.detail = "application_started";
  return s;
}

void record_graceful_exit(ExitTracker::Lock& held, std::optional<int32_t> exit_code,
                          std::string_view reason) {
  if (held.finalized()) return;
  // Before the write: a failed write still counts as the final record.
  held.set_finalized();
  const ExitTracker& tracker = held.tracker();
  ExitStatus s;
  s.status = std::string(kStatusNormalExit);
  s.pid = tracker.pid();
  s.updated_at = exit_time_now();
  s.started_at = tracker.started_at();
  s.exit_code = exit_code;
  s.detail = std::string(reason);
  write_exit_status(tracker.log_dir(), s);
}

}  // namespace dw
