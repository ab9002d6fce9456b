#include "app/panic_handler.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "app/log_dir.h"
#include "core/log_targets.h"
#include "app/signal_safe.h"
#include "core/json.h"
#include "core/log.h"
#include "core/panic.h"
#include "core/signal_stack.h"

namespace dw {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// How long a panicking thread waits for the exit tracker held by another thread.
constexpr int kTrackerWaitMs = 3000;
// How long the first panic to finish waits for others still recording before it aborts.
constexpr int kOthersWaitMs = 1000;

// Everything the handler needs, laid out at installation so the signal path only copies bytes.
struct Installed {
  ExitTracker* tracker = nullptr;
  char dir[PATH_MAX] = {};
  char last_exit[PATH_MAX] = {};
  char last_exit_tmp[PATH_MAX] = {};
  char history[PATH_MAX] = {};
  char panic_log[PATH_MAX] = {};
  char log_file[PATH_MAX] = {};
  bool has_log_file = false;
  bool log_enabled = false;
  char started_at[128] = {};
  uint32_t pid = 0;
};

Installed g_installed;
std::shared_ptr<ExitTracker> g_tracker_owner;  // keeps the tracker alive for good
std::atomic<int> g_in_flight{0};
thread_local bool t_panicking = false;
// The record is built here while the tracker lock is held.
sigsafe::FixedBuffer<64 * 1024> g_record;

void copy_path(char (&out)[PATH_MAX], const std::filesystem::path& path) {
  const std::string& s = path.native();
  size_t n = s.size() < PATH_MAX - 1 ? s.size() : PATH_MAX - 1;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

[[noreturn]] void abort_now() {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(SIGABRT, &dfl, nullptr);
  std::abort();
}

void write_marker(std::string_view message) {
  ExitTracker* tracker = g_installed.tracker;
  if (!tracker) return;
  auto held = tracker->lock_for_panic(kTrackerWaitMs);
  if (held == ExitTracker::PanicLock::kBusy) return;
  if (!tracker->finalized_unlocked()) {
    tracker->set_finalized_unlocked();
    if (prepare_log_dir(g_installed.dir)) {
      sigsafe::FixedBuffer<64> now;
      int64_t seconds = 0;
      uint32_t nanos = 0;
      sigsafe::now_utc(seconds, nanos);
      sigsafe::append_rfc3339_utc(now, seconds, nanos);
      ExitStatusView record;
      record.status = kStatusErrorExit;
      record.pid = g_installed.pid;
      record.updated_at = now.view();
      record.started_at = std::string_view(g_installed.started_at);
      record.exit_code = kPanicExitCode;
      record.error_code = kPanicCode;
      record.detail = message;
      g_record.clear();
      append_exit_status_json(g_record, record, true);
      g_record.append('\n');
      sigsafe::replace_file(g_installed.last_exit, g_installed.last_exit_tmp, g_record.view());
      g_record.clear();
      append_exit_status_json(g_record, record, false);
      g_record.append('\n');
      sigsafe::append_file(g_installed.history, g_record.view());
    }
  }
  if (held == ExitTracker::PanicLock::kTaken) tracker->unlock_after_panic();
}

void append_panic_log(std::string_view message) {
  if (!prepare_log_dir(g_installed.dir)) return;
  sigsafe::FixedBuffer<64> when;
  int64_t seconds = 0;
  uint32_t nanos = 0;
  sigsafe::now_utc(seconds, nanos);
  sigsafe::append_utc_seconds(when, seconds);
  int fd = ::open(g_installed.panic_log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  // One write per entry, so entries of two panicking threads do not interleave.
  const std::string_view parts[] = {"[", when.view(), "] PANIC: ", message, "\n"};
  iovec iov[5];
  for (size_t i = 0; i < 5; ++i) {
    iov[i].iov_base = const_cast<char*>(parts[i].data());
    iov[i].iov_len = parts[i].size();
  }
  (void)::writev(fd, iov, 5);
  ::close(fd);
}

// Steps 3 and 4 of a panic, then the abort, once every other panic in flight had its say.
[[noreturn]] void finish_panic(std::string_view message) {
  write_marker(message);
  append_panic_log(message);
  g_in_flight.fetch_sub(1);
  for (int waited = 0; g_in_flight.load() > 0 && waited < kOthersWaitMs; ++waited) {
    sigsafe::sleep_ms(1);
  }
  abort_now();
}

void handle_panic(const PanicLocation& where, std::optional<std::string_view> text) {
  if (t_panicking) abort_now();
  t_panicking = true;
  g_in_flight.fetch_add(1);
  const std::string message = sanitize_utf8(compose_panic_message(where, text));
  log::error(kShellLogTarget, "[PANIC] {}", message);
  finish_panic(message);
}

std::string_view signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
  }
  return "unknown";
}

void on_fatal_signal(int sig, siginfo_t*, void*) {
  if (t_panicking) abort_now();
  t_panicking = true;
  g_in_flight.fetch_add(1);
  sigsafe::FixedBuffer<128> message;
  message.append("panicked at <unknown>:0:0:\nfatal signal ");
  message.append(signal_name(sig));
  if (g_installed.log_enabled) {
    sigsafe::FixedBuffer<256> line;
    line.append("ERROR [");
    line.append(kShellLogTarget);
    line.append("] [PANIC] ");
    line.append(message.view());
    line.append('\n');
    sigsafe::write_all(STDERR_FILENO, line.view());
    if (g_installed.has_log_file) sigsafe::append_file(g_installed.log_file, line.view());
  }
  finish_panic(message.view());
}

void on_terminate() {
  const PanicLocation unknown{"<unknown>", 0, 0};
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      panic_at(unknown, std::string("uncaught exception: ") + ex.what());
    } catch (...) {
      panic_at(unknown, std::nullopt);
    }
  }
  panic_at(unknown, "terminate called without an active exception");
}

}  // namespace

void install_panic_handler(const PanicHandlerSetup& setup) {
  // The installing thread is the main thread; its overflows need a stack to be reported on.
  static AltSignalStack main_signal_stack;
  g_tracker_owner = setup.tracker;
  g_installed.tracker = setup.tracker.get();
  copy_path(g_installed.dir, setup.log_dir);
  copy_path(g_installed.last_exit, setup.log_dir / kLastExitFile);
  copy_path(g_installed.last_exit_tmp, setup.log_dir / (std::string(kLastExitFile) + ".tmp"));
  copy_path(g_installed.history, setup.log_dir / kExitHistoryFile);
  copy_path(g_installed.panic_log, setup.log_dir / kPanicLogFile);
  g_installed.has_log_file = setup.log_file.has_value();
  if (setup.log_file) copy_path(g_installed.log_file, *setup.log_file);
  g_installed.log_enabled = log::enabled(kShellLogTarget, log::Level::kError);
  if (setup.tracker) {
    const std::string& started = setup.tracker->started_at();
    size_t n = std::min(started.size(), sizeof g_installed.started_at - 1);
    std::memcpy(g_installed.started_at, started.data(), n);
    g_installed.started_at[n] = '\0';
    g_installed.pid = setup.tracker->pid();
  }

  set_panic_handler(&handle_panic);
  std::set_terminate(&on_terminate);
  struct sigaction action {};
  action.sa_sigaction = &on_fatal_signal;
  // Not reset on entry: a second thread that crashes meanwhile is recorded too.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : kFatalSignals) sigaction(sig, &action, nullptr);
}

}  // namespace dw
