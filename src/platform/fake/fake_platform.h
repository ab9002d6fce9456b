#pragma once
// An in-memory desktop for tests and dayweaver-invoke: the test scripts what the desktop shows
// (front application, page, idle time, trust, failures, slow main thread) and reads back every
// window, tray, notification, autostart and opener call it received, oldest first.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "platform/platform.h"

namespace dw {

class FakePlatform final : public Platform,
                           public MainThread,
                           public Shell,
                           public Windows,
                           public Tray,
                           public GlobalShortcuts,
                           public FrontApps,
                           public BrowserPages,
                           public IdleTime,
                           public Accessibility,
                           public Notifications,
                           public Autostart,
                           public Opener,
                           public AppIcons,
                           public Paths {
 public:
  // `clock` times the main thread's delay (set_main_thread_delay).
  explicit FakePlatform(Clock& clock);

  MainThread& main_thread() override { return *this; }
  Shell& shell() override { return *this; }
  Windows& windows() override { return *this; }
  Tray& tray() override { return *this; }
  GlobalShortcuts& shortcuts() override { return *this; }
  FrontApps& front_apps() override { return *this; }
  BrowserPages& browser_pages() override { return *this; }
  IdleTime& idle_time() override { return *this; }
  Accessibility& accessibility() override { return *this; }
  Notifications& notifications() override { return *this; }
  Autostart& autostart() override { return *this; }
  Opener& opener() override { return *this; }
  AppIcons& app_icons() override { return *this; }
  Paths& paths() override { return *this; }

  Result<void> post(std::function<void()> work) override;

  // The loop: setup, "ready", then posted work (commands and run events included) until an exit
  // is requested; then "exit requested" and "exit".
  Result<int> run_event_loop(AppContext context, ShellHooks hooks) override;
  void request_exit(std::optional<int32_t> code) override;

  bool window_exists(std::string_view label) override;
  Result<void> show_window(std::string_view label) override;
  Result<void> hide_window(std::string_view label) override;
  Result<void> focus_window(std::string_view label) override;
  Result<void> unminimize_window(std::string_view label) override;
  Result<void> emit_event(std::string_view name, const Json& payload) override;

  Result<void> build_tray(TraySpec spec) override;
  bool tray_exists(std::string_view id) override;
  Result<void> set_tray_title(std::string_view id, std::string_view title) override;
  Result<void> set_tray_item_text(std::string_view item_id, std::string_view text) override;
  bool tray_host_present() override;

  Result<void> register_shortcut(std::string_view accelerator,
                                 std::function<void(ShortcutState)> handler) override;

  std::optional<FrontApp> front_app() override;
  bool front_app_any_thread() const override { return reads_any_thread_; }
  Result<void> hide_app(std::string_view name, int32_t pid) override;
  std::optional<BrowserPage> browser_page(int32_t pid, std::string_view app_name) override;
  bool browser_page_any_thread() const override { return reads_any_thread_; }
  std::optional<std::string> page_address(int32_t pid, std::string_view window_title,
                                          std::chrono::milliseconds within) override;
  uint64_t idle_seconds() override;
  bool idle_read_never_blocks() const override { return true; }
  bool accessibility_trusted() override;
  bool request_accessibility_trust() override;
  void enable_assistive_technologies() override;

  void show_notification(Notification notification) override;

  Result<void> enable_autostart() override;
  Result<void> disable_autostart() override;
  Result<bool> autostart_enabled() override;

  Result<void> open_target(std::string_view target) override;
  Result<void> open_settings_pane(SettingsPane pane) override;
  std::optional<std::vector<uint8_t>> app_icon_png(const IconSource& source) override;
  Result<std::filesystem::path> app_data_dir() override;

  // ---- Scripting the desktop.
  void set_app_data_dir(std::optional<std::filesystem::path> dir);  // none: the lookup fails
  void set_front_app(std::optional<FrontApp> app);
  void set_browser_page(std::optional<BrowserPage> page);
  // What the accessibility interface tells of the page's address (none at first).
  void set_page_address(std::optional<std::string> address);
  void set_idle_seconds(uint64_t seconds);
  // The window and page reads need no main thread (as on X11); set before tracking starts.
  void set_window_reads_any_thread(bool any_thread) { reads_any_thread_ = any_thread; }
  void set_trusted(bool trusted);                               // trusted until told otherwise
  void set_window_exists(std::string_view label, bool exists);  // "main" exists at first
  void set_app_icon(std::string name, std::vector<uint8_t> png);
  void set_tray_host(bool present);  // present until told otherwise
  // The error text a facility fails with from now on; none: it works again.
  void fail_windows(std::optional<std::string> error);
  void fail_tray(std::optional<std::string> error);
  void fail_shortcut(std::optional<std::string> error);
  void fail_autostart(std::optional<std::string> error);
  void fail_open(std::optional<std::string> error);  // URLs and settings panes

  // ---- The main thread. Posted work waits in a queue until the test (or the loop) runs it.
  enum class MainThreadMode {
    kRun,     // work runs when the main thread gets to it
    kDrop,    // work is accepted and discarded unanswered
    kRefuse,  // posting fails
  };
  void set_main_thread_mode(MainThreadMode mode);
  // Work becomes runnable only this long after it was posted, on the clock.
  void set_main_thread_delay(std::chrono::nanoseconds delay);
  // Runs the oldest queued work if it is due; whether it ran anything.
  bool run_main_thread_once();
  // Runs due work until none is left; how many ran.
  size_t run_main_thread();
  // No work is queued or running; takes no lock.
  bool main_thread_idle() const { return unfinished_.load() == 0; }
  // The loop has ended: queued work is dropped and posting fails.
  void close_main_thread();
  // Called after each post, outside the lock: a driver serving the main thread wakes on it.
  void set_post_hook(std::function<void()> hook);

  // ---- What was asked of the desktop.
  // The calls since the last take, oldest first: {"call":"window.show","label":"main"}, ...
  Json take_recorded();
  std::vector<Json> recorded() const;

  struct WindowState {
    bool exists = true;
    bool visible = true;
    bool focused = false;
    bool minimized = false;
  };
  WindowState window(std::string_view label) const;
  bool has_tray() const;
  std::vector<TrayMenuItem> tray_items() const;
  std::string tray_title() const;
  std::optional<std::string> shortcut() const;
  bool autostart_on() const;
  std::vector<std::optional<int32_t>> exit_requests() const;
  int accessibility_prompts() const;

  // ---- Acting as the user, on the calling thread (the test's main thread).
  void press_shortcut();  // pressed, then released
  void select_tray_item(std::string_view item_id);
  void click_tray_icon(const TrayIconEvent& event);
  // Queued for the event loop.
  void deliver_run_event(RunEvent event);
  void invoke_command(CommandCall call);

 private:
  struct Posted {
    Clock::MonoTime due;
    std::function<void()> work;
  };

  void record(Json call);
  Result<void> window_call(std::string_view call, std::string_view label,
                           void (*apply)(WindowState&));

  Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable posted_cv_;
  std::function<void()> post_hook_;
  std::deque<Posted> queue_;
  std::atomic<size_t> unfinished_ = 0;  // queued or running
  MainThreadMode mode_ = MainThreadMode::kRun;
  std::chrono::nanoseconds delay_{0};
  bool closed_ = false;

  ShellHooks hooks_;
  std::optional<std::optional<int32_t>> pending_exit_;
  std::vector<std::optional<int32_t>> exit_requests_;

  std::vector<Json> recorded_;
  std::map<std::string, WindowState, std::less<>> windows_;
  std::optional<TraySpec> tray_;
  std::string tray_title_;
  bool tray_host_ = true;
  std::optional<std::string> shortcut_;
  std::function<void(ShortcutState)> shortcut_handler_;

  std::optional<std::filesystem::path> data_dir_;
  std::optional<FrontApp> front_;
  std::optional<BrowserPage> page_;
  std::optional<std::string> page_address_;
  uint64_t idle_ = 0;
  bool trusted_ = true;
  bool reads_any_thread_ = false;
  int prompts_ = 0;
  bool autostart_ = false;
  std::map<std::string, std::vector<uint8_t>, std::less<>> icons_;

  std::optional<std::string> window_error_;
  std::optional<std::string> tray_error_;
  std::optional<std::string> shortcut_error_;
  std::optional<std::string> autostart_error_;
  std::optional<std::string> open_error_;
};

}  // namespace dw
