#include "platform/linux/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XRes.h>
#include <poll.h>
#include <xcb/screensaver.h>
#include <xcb/xcbext.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <vector>

namespace dw::desktop {

namespace {

enum AtomIndex { kActiveWindow, kWmPid, kWmName, kUtf8String, kClientList, kAtomCount };
constexpr const char* kAtomNames[kAtomCount] = {"_NET_ACTIVE_WINDOW", "_NET_WM_PID", "_NET_WM_NAME",
                                                "UTF8_STRING", "_NET_CLIENT_LIST"};

// The probe connections whose errors are swallowed; a fixed table so the handler takes no lock.
std::array<std::atomic<Display*>, 8> g_probe_displays{};
std::atomic<XErrorHandler> g_next_handler{nullptr};
std::mutex g_handler_mutex;

int on_x_error(Display* display, XErrorEvent* event) {
  for (auto& slot : g_probe_displays) {
    if (slot.load() == display) return 0;  // the request's own status tells the caller
  }
  XErrorHandler next = g_next_handler.load();
  return next ? next(display, event) : 0;
}

void register_probe_display(Display* display) {
  for (auto& slot : g_probe_displays) {
    Display* empty = nullptr;
    if (slot.compare_exchange_strong(empty, display)) return;
  }
}

void unregister_probe_display(Display* display) {
  for (auto& slot : g_probe_displays) {
    Display* expected = display;
    if (slot.compare_exchange_strong(expected, nullptr)) return;
  }
}

// One property as raw items: empty when it is missing or of another type; none when the
// request failed (the window is gone).
template <class Item>
std::optional<std::vector<Item>> read_property(Display* display, Window window, Atom property,
                                               Atom type, long max_items = 1024) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, max_items, False, type,
                                        &actual_type, &actual_format, &count, &remaining, &data);
  if (status != Success) return std::nullopt;
  std::vector<Item> items;
  if (data != nullptr && (type == AnyPropertyType || actual_type == type)) {
    // Format 32 items come as longs whatever their size on the wire.
    if (actual_format == 32) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      for (unsigned long i = 0; i < count; ++i) items.push_back(static_cast<Item>(longs[i]));
    } else if (actual_format == 8) {
      for (unsigned long i = 0; i < count; ++i) items.push_back(static_cast<Item>(data[i]));
    }
  }
  if (data != nullptr) XFree(data);
  return items;
}

// The reply to `sequence`, waited for until `deadline` (null then, the reply dropped when it
// comes); the caller frees it. Xlib has no bound on a wait, XCB lets one poll the socket.
void* reply_within(xcb_connection_t* connection, unsigned int sequence,
                   std::chrono::steady_clock::time_point deadline) {
  xcb_flush(connection);
  for (;;) {
    void* reply = nullptr;
    xcb_generic_error_t* error = nullptr;
    if (xcb_poll_for_reply(connection, sequence, &reply, &error) != 0) {
      std::free(error);
      return reply;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection) != 0) {
      xcb_discard_reply(connection, sequence);
      return nullptr;
    }
    pollfd socket{xcb_get_file_descriptor(connection), POLLIN, 0};
    (void)::poll(&socket, 1, static_cast<int>(left.count()));
  }
}

std::optional<std::string> text_of(const std::optional<std::vector<char>>& bytes) {
  if (!bytes || bytes->empty()) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

}  // namespace

void prepare_xlib_threads() { XInitThreads(); }

void install_x_error_handler() {
  std::lock_guard lock(g_handler_mutex);
  XErrorHandler previous = XSetErrorHandler(&on_x_error);
  if (previous != &on_x_error) g_next_handler = previous;
}

X11Probe::~X11Probe() {
  std::lock_guard lock(mutex_);
  if (display_ == nullptr) return;
  XCloseDisplay(display_);
  unregister_probe_display(display_);
}

bool X11Probe::open_locked() {
  if (display_ != nullptr) return true;
  if (open_failed_) return false;
  install_x_error_handler();
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) {
    open_failed_ = true;
    return false;
  }
  register_probe_display(display_);
  XInternAtoms(display_, const_cast<char**>(kAtomNames), kAtomCount, False, atoms_);
  return true;
}

bool X11Probe::reachable() {
  std::lock_guard lock(mutex_);
  if (!open_locked()) return false;
  XSync(display_, False);
  return true;
}

std::optional<int32_t> X11Probe::pid_of_locked(unsigned long window) {
  auto pid = read_property<long>(display_, window, atoms_[kWmPid], XA_CARDINAL);
  // Gone. XRes would still name the owner of its id, so it is not asked.
  if (!pid) return std::nullopt;
  if (!pid->empty() && (*pid)[0] > 0) return static_cast<int32_t>((*pid)[0]);

  // Clients that do not set _NET_WM_PID: ask the server which local process owns the window.
  if (xres_ < 0) {
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    xres_ = XResQueryExtension(display_, &event_base, &error_base) &&
            XResQueryVersion(display_, &major, &minor) && (major > 1 || minor >= 2);
  }
  if (xres_ == 0) return 0;
  XResClientIdSpec spec{window, XRES_CLIENT_ID_PID_MASK};
  long count = 0;
  XResClientIdValue* values = nullptr;
  int32_t found = 0;
  if (XResQueryClientIds(display_, 1, &spec, &count, &values) == Success) {
    for (long i = 0; i < count && found == 0; ++i) {
      const pid_t pid = XResGetClientPid(&values[i]);
      if (pid > 0) found = static_cast<int32_t>(pid);
    }
    XResClientIdsDestroy(count, values);
  }
  return found;
}

std::optional<std::string> X11Probe::title_of_locked(unsigned long window) {
  auto utf8 = read_property<char>(display_, window, atoms_[kWmName], atoms_[kUtf8String], 4096);
  if (auto text = text_of(utf8)) return text;
  XTextProperty property{};
  if (XGetWMName(display_, window, &property) == 0 || property.value == nullptr) {
    return std::nullopt;
  }
  std::optional<std::string> title;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display_, &property, &list, &count) >= Success && count > 0 &&
      list != nullptr) {
    title = std::string(list[0]);
  }
  if (list != nullptr) XFreeStringList(list);
  XFree(property.value);
  return title;
}

std::optional<ActiveWindow> X11Probe::active_window(bool with_title) {
  std::lock_guard lock(mutex_);
  if (!open_locked()) return std::nullopt;
  const Window root = DefaultRootWindow(display_);
  auto active = read_property<unsigned long>(display_, root, atoms_[kActiveWindow], XA_WINDOW);
  if (!active || active->empty() || (*active)[0] == None) return std::nullopt;

  ActiveWindow out;
  out.window = (*active)[0];
  // The window may be gone by now; then it names no application.
  auto pid = pid_of_locked(out.window);
  if (!pid) return std::nullopt;
  out.pid = *pid;
  XClassHint hint{};
  if (XGetClassHint(display_, out.window, &hint) != 0) {
    if (hint.res_name != nullptr) out.wm_instance = hint.res_name;
    if (hint.res_class != nullptr) out.wm_class = hint.res_class;
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  if (with_title) out.title = title_of_locked(out.window);
  return out;
}

std::optional<uint64_t> X11Probe::idle_ms(std::chrono::milliseconds within) {
  const auto deadline = std::chrono::steady_clock::now() + within;
  std::lock_guard lock(mutex_);
  if (!open_locked()) return std::nullopt;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  if (screensaver_ < 0) {
    static constexpr char kName[] = "MIT-SCREEN-SAVER";
    auto cookie = xcb_query_extension(connection, sizeof kName - 1, kName);
    auto* reply = static_cast<xcb_query_extension_reply_t*>(
        reply_within(connection, cookie.sequence, deadline));
    if (reply == nullptr) return std::nullopt;  // asked again next time
    screensaver_ = reply->present ? 1 : 0;
    std::free(reply);
  }
  if (screensaver_ == 0) return std::nullopt;
  auto cookie = xcb_screensaver_query_info(connection, DefaultRootWindow(display_));
  auto* reply = static_cast<xcb_screensaver_query_info_reply_t*>(
      reply_within(connection, cookie.sequence, deadline));
  if (reply == nullptr) return std::nullopt;
  const uint64_t idle = reply->ms_since_user_input;
  std::free(reply);
  return idle;
}

Result<void> X11Probe::iconify_windows_of(int32_t pid) {
  std::lock_guard lock(mutex_);
  if (!open_locked()) return make_error("the X display cannot be reached");
  const Window root = DefaultRootWindow(display_);
  auto clients =
      read_property<unsigned long>(display_, root, atoms_[kClientList], XA_WINDOW, 65536);
  int hidden = 0;
  for (unsigned long window : clients.value_or(std::vector<unsigned long>{})) {
    if (pid_of_locked(window).value_or(0) != pid) continue;
    if (XIconifyWindow(display_, window, DefaultScreen(display_)) != 0) ++hidden;
  }
  XSync(display_, False);
  if (hidden == 0) return make_error("no window of this application to hide");
  return ok();
}

}  // namespace dw::desktop
