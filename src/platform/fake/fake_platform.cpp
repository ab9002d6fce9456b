#include "platform/fake/fake_platform.h"

#include "config/app_context.h"

namespace dw {

namespace {

Json call_record(std::string_view call) { return Json::object({{"call", Json(call)}}); }

}  // namespace

FakePlatform::FakePlatform(Clock& clock) : clock_(clock) { windows_["main"] = WindowState{}; }

// ---- Main thread

Result<void> FakePlatform::post(std::function<void()> work) {
  std::unique_lock lock(mutex_);
  if (closed_ || mode_ == MainThreadMode::kRefuse) {
    return make_error("the event loop is not running");
  }
  if (mode_ == MainThreadMode::kDrop) {
    lock.unlock();
    work = nullptr;  // discarded unanswered, outside the lock
    return ok();
  }
  queue_.push_back(Posted{clock_.monotonic() + delay_, std::move(work)});
  ++unfinished_;
  posted_cv_.notify_all();
  const std::function<void()> hook = post_hook_;
  lock.unlock();
  if (hook) hook();
  return ok();
}

void FakePlatform::set_post_hook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  post_hook_ = std::move(hook);
}

bool FakePlatform::run_main_thread_once() {
  std::function<void()> work;
  {
    std::lock_guard lock(mutex_);
    // In posting order: later work never overtakes earlier work that is not due yet.
    if (queue_.empty() || queue_.front().due > clock_.monotonic()) return false;
    work = std::move(queue_.front().work);
    queue_.pop_front();
  }
  work();
  work = nullptr;  // what it captured goes before it counts as done
  --unfinished_;
  return true;
}

size_t FakePlatform::run_main_thread() {
  size_t ran = 0;
  while (run_main_thread_once()) ++ran;
  return ran;
}

void FakePlatform::close_main_thread() {
  std::deque<Posted> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
  }
  const size_t count = dropped.size();
  dropped.clear();
  unfinished_ -= count;
}

void FakePlatform::set_main_thread_mode(MainThreadMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void FakePlatform::set_main_thread_delay(std::chrono::nanoseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

// ---- Shell

Result<int> FakePlatform::run_event_loop(AppContext, ShellHooks hooks) {
  {
    std::lock_guard lock(mutex_);
    hooks_ = hooks;
    closed_ = false;
  }
  if (hooks.setup) hooks.setup();
  if (hooks.on_run_event) hooks.on_run_event(ReadyEvent{});
  std::optional<int32_t> code;
  for (;;) {
    while (run_main_thread_once()) {
    }
    std::unique_lock lock(mutex_);
    if (pending_exit_) {
      code = *pending_exit_;
      pending_exit_.reset();
      break;
    }
    // Short, so work that falls due on a real clock is picked up.
    posted_cv_.wait_for(lock, std::chrono::milliseconds(5));
  }
  if (hooks.on_run_event) {
    hooks.on_run_event(ExitRequestedEvent{code});
    hooks.on_run_event(ExitEvent{});
  }
  close_main_thread();
  return code.value_or(0);
}

void FakePlatform::request_exit(std::optional<int32_t> code) {
  std::lock_guard lock(mutex_);
  exit_requests_.push_back(code);
  pending_exit_ = code;
  posted_cv_.notify_all();
}

void FakePlatform::deliver_run_event(RunEvent event) {
  (void)post([this, event = std::move(event)] {
    std::function<void(const RunEvent&)> handler;
    {
      std::lock_guard lock(mutex_);
      handler = hooks_.on_run_event;
    }
    if (handler) handler(event);
  });
}

void FakePlatform::invoke_command(CommandCall call) {
  auto shared = std::make_shared<CommandCall>(std::move(call));
  auto posted = post([this, shared] {
    std::function<void(CommandCall)> handler;
    {
      std::lock_guard lock(mutex_);
      handler = hooks_.on_command;
    }
    if (handler) handler(std::move(*shared));
  });
  if (!posted.ok() && shared->answer) shared->answer(Error{posted.error()});
}

// ---- Windows

void FakePlatform::record(Json call) {
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(call));
}

Result<void> FakePlatform::window_call(std::string_view call, std::string_view label,
                                       void (*apply)(WindowState&)) {
  Json entry = call_record(call);
  entry.add("label", Json(label));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (window_error_) return make_error(*window_error_);
  auto it = windows_.find(label);
  if (it == windows_.end() || !it->second.exists) return make_error("window not found");
  apply(it->second);
  return ok();
}

bool FakePlatform::window_exists(std::string_view label) {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  return it != windows_.end() && it->second.exists;
}

Result<void> FakePlatform::show_window(std::string_view label) {
  return window_call("window.show", label, [](WindowState& w) { w.visible = true; });
}

Result<void> FakePlatform::hide_window(std::string_view label) {
  return window_call("window.hide", label, [](WindowState& w) {
    w.visible = false;
    w.focused = false;
  });
}

Result<void> FakePlatform::focus_window(std::string_view label) {
  return window_call("window.focus", label, [](WindowState& w) { w.focused = true; });
}

Result<void> FakePlatform::unminimize_window(std::string_view label) {
  return window_call("window.unminimize", label, [](WindowState& w) { w.minimized = false; });
}

Result<void> FakePlatform::emit_event(std::string_view name, const Json& payload) {
  Json entry = call_record("event");
  entry.add("name", Json(name));
  entry.add("payload", payload);
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (window_error_) return make_error(*window_error_);
  return ok();
}

void FakePlatform::set_window_exists(std::string_view label, bool exists) {
  std::lock_guard lock(mutex_);
  windows_[std::string(label)].exists = exists;
}

FakePlatform::WindowState FakePlatform::window(std::string_view label) const {
  std::lock_guard lock(mutex_);
  auto it = windows_.find(label);
  if (it == windows_.end()) return WindowState{.exists = false, .visible = false};
  return it->second;
}

// ---- Tray

Result<void> FakePlatform::build_tray(TraySpec spec) {
  std::lock_guard lock(mutex_);
  if (tray_error_) return make_error(*tray_error_);
  tray_title_ = spec.title;
  tray_ = std::move(spec);
  return ok();
}

bool FakePlatform::tray_exists(std::string_view id) {
  std::lock_guard lock(mutex_);
  return tray_ && tray_->id == id;
}

Result<void> FakePlatform::set_tray_title(std::string_view id, std::string_view title) {
  Json entry = call_record("tray.title");
  entry.add("text", Json(title));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (tray_error_) return make_error(*tray_error_);
  if (!tray_ || tray_->id != id) return make_error("tray icon not found");
  tray_title_ = std::string(title);
  return ok();
}

Result<void> FakePlatform::set_tray_item_text(std::string_view item_id, std::string_view text) {
  Json entry = call_record("tray.item");
  entry.add("id", Json(item_id));
  entry.add("text", Json(text));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (tray_error_) return make_error(*tray_error_);
  if (tray_) {
    for (TrayMenuItem& item : tray_->items) {
      if (item.id == item_id) {
        item.text = std::string(text);
        return ok();
      }
    }
  }
  return make_error("menu item not found");
}

bool FakePlatform::tray_host_present() {
  std::lock_guard lock(mutex_);
  return tray_host_;
}

void FakePlatform::set_tray_host(bool present) {
  std::lock_guard lock(mutex_);
  tray_host_ = present;
}

bool FakePlatform::has_tray() const {
  std::lock_guard lock(mutex_);
  return tray_.has_value();
}

std::vector<TrayMenuItem> FakePlatform::tray_items() const {
  std::lock_guard lock(mutex_);
  return tray_ ? tray_->items : std::vector<TrayMenuItem>{};
}

std::string FakePlatform::tray_title() const {
  std::lock_guard lock(mutex_);
  return tray_title_;
}

void FakePlatform::select_tray_item(std::string_view item_id) {
  std::function<void(std::string_view)> handler;
  {
    std::lock_guard lock(mutex_);
    if (tray_) handler = tray_->on_menu_item;
  }
  if (handler) handler(item_id);
}

void FakePlatform::click_tray_icon(const TrayIconEvent& event) {
  std::function<void(const TrayIconEvent&)> handler;
  {
    std::lock_guard lock(mutex_);
    if (tray_) handler = tray_->on_icon_event;
  }
  if (handler) handler(event);
}

// ---- Shortcut

Result<void> FakePlatform::register_shortcut(std::string_view accelerator,
                                             std::function<void(ShortcutState)> handler) {
  std::lock_guard lock(mutex_);
  if (shortcut_error_) return make_error(*shortcut_error_);
  shortcut_ = std::string(accelerator);
  shortcut_handler_ = std::move(handler);
  return ok();
}

std::optional<std::string> FakePlatform::shortcut() const {
  std::lock_guard lock(mutex_);
  return shortcut_;
}

void FakePlatform::press_shortcut() {
  std::function<void(ShortcutState)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = shortcut_handler_;
  }
  if (!handler) return;
  handler(ShortcutState::kPressed);
  handler(ShortcutState::kReleased);
}

// ---- Desktop state

std::optional<FrontApp> FakePlatform::front_app() {
  std::lock_guard lock(mutex_);
  return front_;
}

Result<void> FakePlatform::hide_app(std::string_view name, int32_t pid) {
  Json entry = call_record("app.hide");
  entry.add("name", Json(name));
  entry.add("pid", Json(pid));
  record(std::move(entry));
  return ok();
}

std::optional<BrowserPage> FakePlatform::browser_page(int32_t, std::string_view) {
  std::lock_guard lock(mutex_);
  return page_;
}

std::optional<std::string> FakePlatform::page_address(int32_t, std::string_view,
                                                      std::chrono::milliseconds) {
  std::lock_guard lock(mutex_);
  return page_address_;
}

uint64_t FakePlatform::idle_seconds() {
  std::lock_guard lock(mutex_);
  return idle_;
}

bool FakePlatform::accessibility_trusted() {
  std::lock_guard lock(mutex_);
  return trusted_;
}

bool FakePlatform::request_accessibility_trust() {
  std::lock_guard lock(mutex_);
  ++prompts_;
  return trusted_;
}

void FakePlatform::enable_assistive_technologies() { record(call_record("accessibility.enable")); }

int FakePlatform::accessibility_prompts() const {
  std::lock_guard lock(mutex_);
  return prompts_;
}

void FakePlatform::set_front_app(std::optional<FrontApp> app) {
  std::lock_guard lock(mutex_);
  front_ = std::move(app);
}

void FakePlatform::set_browser_page(std::optional<BrowserPage> page) {
  std::lock_guard lock(mutex_);
  page_ = std::move(page);
}

void FakePlatform::set_page_address(std::optional<std::string> address) {
  std::lock_guard lock(mutex_);
  page_address_ = std::move(address);
}

void FakePlatform::set_idle_seconds(uint64_t seconds) {
  std::lock_guard lock(mutex_);
  idle_ = seconds;
}

void FakePlatform::set_trusted(bool trusted) {
  std::lock_guard lock(mutex_);
  trusted_ = trusted;
}

// ---- Notifications, autostart, opener, icons, paths

void FakePlatform::show_notification(Notification notification) {
  Json entry = call_record("notification");
  entry.add("title", Json(std::move(notification.title)));
  entry.add("body", Json(std::move(notification.body)));
  record(std::move(entry));
}

Result<void> FakePlatform::enable_autostart() {
  Json entry = call_record("autostart");
  entry.add("enabled", Json(true));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (autostart_error_) return make_error(*autostart_error_);
  autostart_ = true;
  return ok();
}

Result<void> FakePlatform::disable_autostart() {
  Json entry = call_record("autostart");
  entry.add("enabled", Json(false));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (autostart_error_) return make_error(*autostart_error_);
  autostart_ = false;
  return ok();
}

Result<bool> FakePlatform::autostart_enabled() {
  std::lock_guard lock(mutex_);
  if (autostart_error_) return make_error(*autostart_error_);
  return autostart_;
}

bool FakePlatform::autostart_on() const {
  std::lock_guard lock(mutex_);
  return autostart_;
}

Result<void> FakePlatform::open_target(std::string_view target) {
  Json entry = call_record("open");
  entry.add("target", Json(target));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (open_error_) return make_error(*open_error_);
  return ok();
}

Result<void> FakePlatform::open_settings_pane(SettingsPane pane) {
  Json entry = call_record("settings_pane");
  entry.add("pane", Json(pane == SettingsPane::kAccessibility ? "accessibility" : "notifications"));
  std::lock_guard lock(mutex_);
  recorded_.push_back(std::move(entry));
  if (open_error_) return make_error(*open_error_);
  return ok();
}

std::optional<std::vector<uint8_t>> FakePlatform::app_icon_png(const IconSource& source) {
  std::lock_guard lock(mutex_);
  auto it = icons_.find(source.name);
  if (it == icons_.end()) return std::nullopt;
  return it->second;
}

void FakePlatform::set_app_icon(std::string name, std::vector<uint8_t> png) {
  std::lock_guard lock(mutex_);
  icons_[std::move(name)] = std::move(png);
}

Result<std::filesystem::path> FakePlatform::app_data_dir() {
  std::lock_guard lock(mutex_);
  if (!data_dir_) return make_error("no data directory for this user");
  return *data_dir_;
}

void FakePlatform::set_app_data_dir(std::optional<std::filesystem::path> dir) {
  std::lock_guard lock(mutex_);
  data_dir_ = std::move(dir);
}

// ---- Failures and records

void FakePlatform::fail_windows(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  window_error_ = std::move(error);
}

void FakePlatform::fail_tray(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  tray_error_ = std::move(error);
}

void FakePlatform::fail_shortcut(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  shortcut_error_ = std::move(error);
}

void FakePlatform::fail_autostart(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  autostart_error_ = std::move(error);
}

void FakePlatform::fail_open(std::optional<std::string> error) {
  std::lock_guard lock(mutex_);
  open_error_ = std::move(error);
}

Json FakePlatform::take_recorded() {
  std::vector<Json> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(recorded_);
  }
  return Json(Json::Array(std::move(taken)));
}

std::vector<Json> FakePlatform::recorded() const {
  std::lock_guard lock(mutex_);
  return recorded_;
}

std::vector<std::optional<int32_t>> FakePlatform::exit_requests() const {
  std::lock_guard lock(mutex_);
  return exit_requests_;
}

}  // namespace dw
