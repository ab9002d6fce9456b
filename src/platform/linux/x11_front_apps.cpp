#include "platform/linux/x11_front_apps.h"

#include <gio/gio.h>
#include <limits.h>
#include <unistd.h>

#include <fstream>

#include "core/unicode_trim.h"

namespace dw::desktop {

namespace {

std::optional<std::string> process_exe(int32_t pid) {
  if (pid <= 0) return std::nullopt;
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return std::nullopt;  // gone, or another user's process
  return std::string(target, static_cast<size_t>(n));
}

std::string process_comm(int32_t pid) {
  if (pid <= 0) return {};
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string comm;
  std::getline(in, comm);
  return comm;
}

bool blank(std::string_view text) { return trim_unicode(text).empty(); }

std::string_view base_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void on_entries_changed(GAppInfoMonitor*, gpointer stale) {
  static_cast<std::atomic<bool>*>(stale)->store(true);
}

}  // namespace

std::optional<FrontApp> resolve_front_app(const ActiveWindow& window,
                                          const std::optional<std::string>& exe,
                                          const DesktopEntryIndex& entries) {
  FrontApp app;
  app.pid = window.pid;
  app.exe_path = exe;
  if (!window.wm_class.empty()) app.window_class = window.wm_class;
  if (const DesktopEntry* entry =
          entries.match(window.wm_instance, window.wm_class, exe.value_or(""))) {
    app.name = entry->name;
    app.desktop_id = entry->id;
  }
  if (blank(app.name)) app.name = window.wm_class;
  if (blank(app.name)) app.name = window.wm_instance;
  if (blank(app.name) && exe) app.name = std::string(base_name(*exe));
  if (blank(app.name)) app.name = process_comm(window.pid);
  if (blank(app.name)) return std::nullopt;
  return app;
}

X11FrontApps::X11FrontApps(X11Probe& probe, bool usable, PageAddressHelper* addresses,
                           std::chrono::milliseconds bound)
    : probe_(probe), usable_(usable), addresses_(addresses), bound_(bound) {
  // Its signals come on the main context of the thread that asks for it first.
  monitor_ = g_app_info_monitor_get();
  g_signal_connect(monitor_, "changed", G_CALLBACK(on_entries_changed), &index_stale_);
}

X11FrontApps::~X11FrontApps() {
  g_signal_handlers_disconnect_by_data(monitor_, &index_stale_);
  g_object_unref(monitor_);
}

std::optional<FrontApp> X11FrontApps::front_app() {
  if (!usable_) return std::nullopt;
  auto window = probe_.active_window(bound_);
  if (!window) return std::nullopt;
  const std::optional<std::string> exe = process_exe(window->pid);
  std::lock_guard lock(index_mutex_);
  if (index_stale_.exchange(false)) index_.reset();
  if (!index_) index_.emplace(load_desktop_entries());
  return resolve_front_app(*window, exe, *index_);
}

Result<void> X11FrontApps::hide_app(std::string_view, int32_t pid) {
  if (!usable_) return make_error("other applications' windows cannot be reached in this session");
  if (pid <= 0) return make_error("no process to hide");
  return probe_.iconify_windows_of(pid, bound_);
}

std::optional<BrowserPage> X11FrontApps::browser_page(int32_t pid, std::string_view) {
  if (!usable_) return std::nullopt;
  auto window = probe_.active_window(bound_, /*with_title=*/true);
  if (!window || window->pid != pid || !window->title) return std::nullopt;
  return BrowserPage{.url = std::nullopt, .title = window->title};
}

}  // namespace dw::desktop

namespace dw::desktop {

std::optional<std::string> X11FrontApps::page_address(int32_t pid, std::string_view window_title,
                                                      std::chrono::milliseconds within) {
  if (!usable_ || addresses_ == nullptr) return std::nullopt;
  return addresses_->page_address(pid, window_title, within);
}

}  // namespace dw::desktop
