#pragma once
// The probes' own connection to the X display, apart from GDK's: reading other applications'
// windows (EWMH), the idle time (XScreenSaver) and minimising windows. Every call may come from
// any thread; calls are serialised on one connection and each waits at most its bound, for the
// connection and for the server's answers (a server held by another client holds no caller
// longer). An X error on this connection (a window that vanished between two requests) fails
// that one read instead of ending the process.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"

struct _XDisplay;

namespace dw::desktop {

struct ActiveWindow {
  unsigned long window = 0;
  int32_t pid = 0;                   // 0 when neither _NET_WM_PID nor XRes knows it
  std::string wm_instance;           // WM_CLASS, first part
  std::string wm_class;              // WM_CLASS, second part
  std::optional<std::string> title;  // _NET_WM_NAME, else WM_NAME; read only when asked for
};

class X11Probe {
 public:
  X11Probe() = default;
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  // Whether the display answers; opens the connection on first use.
  bool reachable();
  // The window named by _NET_ACTIVE_WINDOW; none when no window is active, it is gone or the
  // server gave no answer `within`.
  std::optional<ActiveWindow> active_window(std::chrono::milliseconds within,
                                            bool with_title = false);
  // Milliseconds since the last input; none when the server has no XScreenSaver extension or
  // gave no answer `within`. A tracking pass asks for it right after the front window, so
  // active_window() asks the server for both in one round trip, and the idle read just after it
  // (within kFreshIdle) takes that answer, with the time since added.
  std::optional<uint64_t> idle_ms(std::chrono::milliseconds within);
  static constexpr std::chrono::milliseconds kFreshIdle{100};
  // Minimises every managed window of the process; fails when it has none.
  Result<void> iconify_windows_of(int32_t pid, std::chrono::milliseconds within);

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  bool open_locked();
  // Whether the server has the extension; asked once, again after a late answer.
  bool has_extension_locked(const char* name, int& known, Deadline deadline);
  // The process of `window` from its _NET_WM_PID reply (null: the window is gone), else from
  // XRes; none when the window is gone, 0 when no process is known for it.
  std::optional<int32_t> pid_of_locked(unsigned long window, void* pid_reply, Deadline deadline);

  std::timed_mutex mutex_;
  _XDisplay* display_ = nullptr;
  bool open_failed_ = false;
  int screensaver_ = -1;  // -1 not asked yet, 0 missing, 1 present
  struct IdleAnswer {
    uint64_t ms = 0;
    Deadline at;  // when it came
  };
  std::optional<IdleAnswer> fresh_idle_;  // from the last active_window(), used once
  int xres_ = -1;         // XRes 1.2, which tells a window's process
  unsigned long atoms_[6] = {};
};

// Makes Xlib safe for use from several threads; before any other Xlib call of the process.
void prepare_xlib_threads();

// Installs the error handler that keeps errors of probe connections from reaching the toolkit's
// handler (GDK ends the process on an error of a connection it does not know). Call it after the
// toolkit has installed its own; errors of other connections go on to that one.
void install_x_error_handler();

}  // namespace dw::desktop
