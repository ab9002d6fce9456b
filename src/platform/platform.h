#pragma once
// What the program needs of the desktop: one small interface per facility, shaped by the program
// rather than by any toolkit. platform/linux implements them over GTK and X11; platform/fake is
// the scriptable desktop that tests and dayweaver-invoke use.
//
// Unless a method says otherwise it may be called from any thread; a backend that must touch its
// toolkit on the main thread hands the work over itself and does not wait for it.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace dw {

struct AppContext;

// A start with this argument begins with the main window hidden; login starts pass it.
inline constexpr std::string_view kStartHiddenArgument = "--minimized";

// ---- Run events: what the event loop reports to the run-event handler (main thread).

struct ExitEvent {};
struct ExitRequestedEvent {
  std::optional<int32_t> code;
};
struct WindowResized {
  uint32_t width = 0;  // physical pixels
  uint32_t height = 0;
};
struct WindowMoved {
  int32_t x = 0;  // physical pixels
  int32_t y = 0;
};
struct WindowCloseRequested {
  std::function<void()> prevent_close;
};
struct WindowDestroyed {};
struct WindowFocusChanged {
  bool focused = false;
};
struct OtherWindowEvent {};
struct WindowEvent {
  std::string label;
  std::variant<WindowResized, WindowMoved, WindowCloseRequested, WindowDestroyed,
               WindowFocusChanged, OtherWindowEvent>
      what;
};
struct ReadyEvent {};
struct ResumedEvent {};
// The user started the program again while it runs.
struct ReopenEvent {};
struct OtherRunEvent {};

using RunEvent = std::variant<ExitEvent, ExitRequestedEvent, WindowEvent, ReadyEvent, ResumedEvent,
                              ReopenEvent, OtherRunEvent>;

// ---- Main thread

class MainThread {
 public:
  virtual ~MainThread() = default;
  // Queues work for the main thread and returns at once. Fails once the event loop has ended;
  // work still queued then is dropped without running.
  virtual Result<void> post(std::function<void()> work) = 0;
};

// ---- The application shell: event loop, command bridge, exit.

// One call of a command from the page; `answer` is called exactly once, from any thread.
struct CommandCall {
  std::string name;
  std::string args_json;
  std::function<void(Result<Json>)> answer;
};

struct ShellHooks {
  // Runs once on the main thread after the main window exists and before "ready".
  std::function<void()> setup;
  // Runs on the main thread for every call from the page.
  std::function<void(CommandCall)> on_command;
  std::function<void(const RunEvent&)> on_run_event;
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Builds the application from `context` and runs the event loop on the calling thread until
  // an exit; returns the exit code, or the error that kept the application from being built.
  virtual Result<int> run_event_loop(AppContext context, ShellHooks hooks) = 0;
  // Ends the event loop: "exit requested", then "exit", are reported before it returns.
  virtual void request_exit(std::optional<int32_t> code) = 0;
};

// ---- Windows, by label ("main" is the only one).

class Windows {
 public:
  virtual ~Windows() = default;
  virtual bool window_exists(std::string_view label) = 0;
  virtual Result<void> show_window(std::string_view label) = 0;
  virtual Result<void> hide_window(std::string_view label) = 0;
  virtual Result<void> focus_window(std::string_view label) = 0;
  virtual Result<void> unminimize_window(std::string_view label) = 0;
  // Delivers a named event with a JSON payload to the pages of every window.
  virtual Result<void> emit_event(std::string_view name, const Json& payload) = 0;
};

// ---- Tray

struct TrayMenuItem {
  std::string id;
  std::string text;
  bool enabled = true;
};

enum class MouseButton { kLeft, kRight, kMiddle };
enum class ButtonState { kDown, kUp };

struct TrayIconEvent {
  enum class Kind { kClick, kDoubleClick, kEnter, kMove, kLeave };
  Kind kind = Kind::kClick;
  MouseButton button = MouseButton::kLeft;
  ButtonState state = ButtonState::kUp;
};

struct TraySpec {
  std::string id;
  std::vector<uint8_t> icon_png;
  bool icon_as_template = false;
  std::string title;
  std::string tooltip;
  std::vector<TrayMenuItem> items;
  bool menu_on_left_click = false;
  // Both run on the main thread.
  std::function<void(std::string_view item_id)> on_menu_item;
  std::function<void(const TrayIconEvent&)> on_icon_event;
};

class Tray {
 public:
  virtual ~Tray() = default;
  // Main thread only.
  virtual Result<void> build_tray(TraySpec spec) = 0;
  virtual bool tray_exists(std::string_view id) = 0;
  virtual Result<void> set_tray_title(std::string_view id, std::string_view title) = 0;
  virtual Result<void> set_tray_item_text(std::string_view item_id, std::string_view text) = 0;
  // Main thread only. Whether the desktop has something that shows tray icons now; without it
  // the icon and its menu are invisible and cannot bring the window back.
  virtual bool tray_host_present() = 0;
};

// ---- Global shortcut

enum class ShortcutState { kPressed, kReleased };

class GlobalShortcuts {
 public:
  virtual ~GlobalShortcuts() = default;
  // `accelerator` such as "Super+Shift+F"; the handler runs on the main thread.
  virtual Result<void> register_shortcut(std::string_view accelerator,
                                         std::function<void(ShortcutState)> handler) = 0;
};

// ---- The desktop's state: front application, browser page, idle time.

struct FrontApp {
  std::string name;
  std::optional<std::string> bundle_id;
  std::optional<std::string> bundle_path;
  std::optional<std::string> exe_path;
  std::optional<std::string> desktop_id;
  int32_t pid = 0;
  std::optional<std::string> window_class;  // X11's WM_CLASS, its class part
};

class FrontApps {
 public:
  virtual ~FrontApps() = default;
  // Main thread only, unless front_app_any_thread(). Absent when no application is in front.
  virtual std::optional<FrontApp> front_app() = 0;
  // True for a desktop whose front_app() bounds its own wait and needs no main thread: the
  // caller then reads on its own thread instead of waking the main one on every pass.
  virtual bool front_app_any_thread() const { return false; }
  // Hides (minimises) the application's windows.
  virtual Result<void> hide_app(std::string_view name, int32_t pid) = 0;
};

struct BrowserPage {
  std::optional<std::string> url;
  std::optional<std::string> title;
};

class BrowserPages {
 public:
  virtual ~BrowserPages() = default;
  // Main thread only, unless browser_page_any_thread(). The page in front in the browser
  // process `pid`, as far as it can be read at once.
  virtual std::optional<BrowserPage> browser_page(int32_t pid, std::string_view app_name) = 0;
  // As FrontApps::front_app_any_thread(), for browser_page().
  virtual bool browser_page_any_thread() const { return false; }
  // Any thread. The address of that page where the browser tells it only through the desktop's
  // accessibility interface (`window_title` is the window's title as browser_page read it);
  // waits at most `within`.
  virtual std::optional<std::string> page_address(int32_t pid, std::string_view window_title,
                                                  std::chrono::milliseconds within) = 0;
};

class IdleTime {
 public:
  virtual ~IdleTime() = default;
  // Whole seconds since the last keyboard or mouse input; 0 when unknown.
  virtual uint64_t idle_seconds() = 0;
  // False for a source that can hang (a display server that stopped answering): the caller then
  // bounds the read on a thread of its own. True spares that thread on every pass.
  virtual bool idle_read_never_blocks() const { return false; }
};

class Accessibility {
 public:
  virtual ~Accessibility() = default;
  // Whether the desktop lets this process read other applications' windows. Shows nothing.
  virtual bool accessibility_trusted() = 0;
  // The same, letting the desktop ask the user; returns at once with the state as it is now.
  virtual bool request_accessibility_trust() = 0;
  // Switches on the desktop's accessibility interface, through which browsers tell the address
  // of their page; returns at once, a failure is not reported.
  virtual void enable_assistive_technologies() = 0;
};

// ---- Notifications, autostart, opening, icons, paths.

struct Notification {
  std::string title;
  std::string body;
  std::optional<std::string> sound;
};

class Notifications {
 public:
  virtual ~Notifications() = default;
  // Hands the notification over and returns; failures are not reported.
  virtual void show_notification(Notification notification) = 0;
};

class Autostart {
 public:
  virtual ~Autostart() = default;
  // Starts the program at login, with kStartHiddenArgument.
  virtual Result<void> enable_autostart() = 0;
  virtual Result<void> disable_autostart() = 0;
  virtual Result<bool> autostart_enabled() = 0;
};

enum class SettingsPane { kAccessibility, kNotifications };

class Opener {
 public:
  virtual ~Opener() = default;
  // Opens a URL with the desktop's handler, without waiting for it. Fails only when the handler
  // cannot be started.
  virtual Result<void> open_target(std::string_view target) = 0;
  // Opens the desktop's own settings pane, without waiting for it. Fails when the desktop has
  // no such pane or its settings program cannot be started.
  virtual Result<void> open_settings_pane(SettingsPane pane) = 0;
};

struct IconSource {
  std::string name;
  std::optional<std::string> bundle_path;
  std::optional<std::string> bundle_id;
  std::optional<std::string> exe_path;
  std::optional<std::string> desktop_id;
};

class AppIcons {
 public:
  virtual ~AppIcons() = default;
  // Main thread only. The application's icon as PNG bytes, or absent.
  virtual std::optional<std::vector<uint8_t>> app_icon_png(const IconSource& source) = 0;
};

class Paths {
 public:
  virtual ~Paths() = default;
  // The per-user directory of the program's data (not created here).
  virtual Result<std::filesystem::path> app_data_dir() = 0;
};

// ---- All of it.

class Platform {
 public:
  virtual ~Platform() = default;
  virtual MainThread& main_thread() = 0;
  virtual Shell& shell() = 0;
  virtual Windows& windows() = 0;
  virtual Tray& tray() = 0;
  virtual GlobalShortcuts& shortcuts() = 0;
  virtual FrontApps& front_apps() = 0;
  virtual BrowserPages& browser_pages() = 0;
  virtual IdleTime& idle_time() = 0;
  virtual Accessibility& accessibility() = 0;
  virtual Notifications& notifications() = 0;
  virtual Autostart& autostart() = 0;
  virtual Opener& opener() = 0;
  virtual AppIcons& app_icons() = 0;
  virtual Paths& paths() = 0;
};

}  // namespace dw
