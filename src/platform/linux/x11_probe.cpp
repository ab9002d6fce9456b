#include "platform/linux/x11_probe.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <xcb/res.h>
#include <xcb/screensaver.h>
#include <xcb/xcbext.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace dw::desktop {

namespace {

enum AtomIndex {
  kActiveWindow,
  kWmPid,
  kWmName,
  kUtf8String,
  kClientList,
  kCompoundText,
  kAtomCount
};
// COMPOUND_TEXT too, so that converting a legacy title finds it in Xlib's cache, not the server.
constexpr const char* kAtomNames[kAtomCount] = {"_NET_ACTIVE_WINDOW", "_NET_WM_PID",
                                                "_NET_WM_NAME",       "UTF8_STRING",
                                                "_NET_CLIENT_LIST",   "COMPOUND_TEXT"};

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

// The reply to `sequence`, waited for until `deadline`; null when the request failed or no answer
// came in time (the reply is then dropped when it comes). Xlib has no bound on a wait, XCB lets
// one poll the socket.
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

struct FreeReply {
  void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;
using PropertyReply = ReplyPtr<xcb_get_property_reply_t>;

template <class Reply, class Cookie>
ReplyPtr<Reply> answer(xcb_connection_t* connection, Cookie cookie,
                       std::chrono::steady_clock::time_point deadline) {
  return ReplyPtr<Reply>(static_cast<Reply*>(reply_within(connection, cookie.sequence, deadline)));
}

xcb_get_property_cookie_t ask_property(xcb_connection_t* connection, uint32_t window,
                                       unsigned long property, unsigned long type,
                                       uint32_t max_bytes) {
  return xcb_get_property(connection, 0, window, static_cast<xcb_atom_t>(property),
                          static_cast<xcb_atom_t>(type), 0, max_bytes / 4);
}

// The first item of a 32-bit property of this type; none when missing or of another type.
std::optional<uint32_t> first_item(const xcb_get_property_reply_t* reply, unsigned long type) {
  if (reply == nullptr || reply->type != type || reply->format != 32 || reply->value_len < 1) {
    return std::nullopt;
  }
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply));
}

std::string_view bytes_of(const xcb_get_property_reply_t* reply) {
  if (reply == nullptr || reply->format != 8) return {};
  return {static_cast<const char*>(xcb_get_property_value(reply)),
          static_cast<size_t>(xcb_get_property_value_length(reply))};
}

// The window's title: _NET_WM_NAME, else WM_NAME in whatever encoding it was set in.
std::optional<std::string> title_from(Display* display, const xcb_get_property_reply_t* utf8,
                                      const xcb_get_property_reply_t* legacy) {
  if (const std::string_view text = bytes_of(utf8); !text.empty()) return std::string(text);
  const std::string_view bytes = bytes_of(legacy);
  if (bytes.empty()) return std::nullopt;
  XTextProperty property{};
  property.value = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data()));
  property.encoding = legacy->type;
  property.format = 8;
  property.nitems = bytes.size();
  std::optional<std::string> title;
  char** list = nullptr;
  int count = 0;
  if (Xutf8TextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0 &&
      list != nullptr) {
    title = std::string(list[0]);
  }
  if (list != nullptr) XFreeStringList(list);
  return title;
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

bool X11Probe::has_extension_locked(const char* name, int& known, Deadline deadline) {
  if (known >= 0) return known == 1;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  auto reply = answer<xcb_query_extension_reply_t>(
      connection, xcb_query_extension(connection, std::strlen(name), name), deadline);
  if (!reply) return false;
  known = reply->present ? 1 : 0;
  return known == 1;
}

bool X11Probe::reachable() {
  std::lock_guard lock(mutex_);
  if (!open_locked()) return false;
  XSync(display_, False);
  return true;
}

std::optional<int32_t> X11Probe::pid_of_locked(unsigned long window, void* pid_reply,
                                               Deadline deadline) {
  // Gone. XRes would still name the owner of its id, so it is not asked.
  if (pid_reply == nullptr) return std::nullopt;
  if (auto pid = first_item(static_cast<xcb_get_property_reply_t*>(pid_reply), XCB_ATOM_CARDINAL);
      pid && *pid > 0) {
    return static_cast<int32_t>(*pid);
  }

  // Clients that do not set _NET_WM_PID: ask the server which local process owns the window.
  xcb_connection_t* connection = XGetXCBConnection(display_);
  if (xres_ < 0) {
    int present = -1;
    if (!has_extension_locked("X-Resource", present, deadline)) {
      if (present == 0) xres_ = 0;
      return 0;
    }
    auto version = answer<xcb_res_query_version_reply_t>(
        connection, xcb_res_query_version(connection, 1, 2), deadline);
    if (!version) return 0;
    xres_ = version->server_major > 1 || version->server_minor >= 2 ? 1 : 0;
  }
  if (xres_ == 0) return 0;
  xcb_res_client_id_spec_t spec{static_cast<uint32_t>(window),
                                XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
  auto ids = answer<xcb_res_query_client_ids_reply_t>(
      connection, xcb_res_query_client_ids(connection, 1, &spec), deadline);
  if (!ids) return 0;
  for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem > 0;
       xcb_res_client_id_value_next(&it)) {
    if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) == 0 ||
        xcb_res_client_id_value_value_length(it.data) < 1) {
      continue;
    }
    const uint32_t pid = *xcb_res_client_id_value_value(it.data);
    if (pid > 0) return static_cast<int32_t>(pid);
  }
  return 0;
}

std::optional<ActiveWindow> X11Probe::active_window(std::chrono::milliseconds within,
                                                    bool with_title) {
  const Deadline deadline = std::chrono::steady_clock::now() + within;
  std::unique_lock lock(mutex_, deadline);
  if (!lock.owns_lock() || !open_locked()) return std::nullopt;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const uint32_t root = DefaultRootWindow(display_);
  const auto active_cookie =
      ask_property(connection, root, atoms_[kActiveWindow], XCB_ATOM_WINDOW, 4);
  std::optional<xcb_screensaver_query_info_cookie_t> idle_cookie;
  if (screensaver_ == 1) idle_cookie = xcb_screensaver_query_info(connection, root);
  auto active = answer<xcb_get_property_reply_t>(connection, active_cookie, deadline);
  fresh_idle_.reset();
  if (idle_cookie) {
    if (auto idle = answer<xcb_screensaver_query_info_reply_t>(connection, *idle_cookie, deadline)) {
      fresh_idle_ = IdleAnswer{idle->ms_since_user_input, std::chrono::steady_clock::now()};
    }
  }
  const auto window = first_item(active.get(), XCB_ATOM_WINDOW);
  if (!window || *window == XCB_WINDOW_NONE) return std::nullopt;

  // All of the window's properties in one round trip.
  auto pid_cookie = ask_property(connection, *window, atoms_[kWmPid], XCB_ATOM_CARDINAL, 4);
  auto class_cookie = ask_property(connection, *window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024);
  xcb_get_property_cookie_t name_cookie{};
  xcb_get_property_cookie_t legacy_name_cookie{};
  if (with_title) {
    name_cookie = ask_property(connection, *window, atoms_[kWmName], atoms_[kUtf8String], 4096);
    legacy_name_cookie =
        ask_property(connection, *window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 4096);
  }
  auto pid_reply = answer<xcb_get_property_reply_t>(connection, pid_cookie, deadline);
  auto class_reply = answer<xcb_get_property_reply_t>(connection, class_cookie, deadline);
  PropertyReply name_reply;
  PropertyReply legacy_name_reply;
  if (with_title) {
    name_reply = answer<xcb_get_property_reply_t>(connection, name_cookie, deadline);
    legacy_name_reply = answer<xcb_get_property_reply_t>(connection, legacy_name_cookie, deadline);
  }

  ActiveWindow out;
  out.window = *window;
  // The window may be gone by now; then it names no application.
  auto pid = pid_of_locked(*window, pid_reply.get(), deadline);
  if (!pid) return std::nullopt;
  out.pid = *pid;
  // WM_CLASS is two strings, each ended by a NUL: instance, then class.
  const std::string_view hint = bytes_of(class_reply.get());
  const size_t end = hint.find('\0');
  out.wm_instance = std::string(hint.substr(0, end));
  if (end != std::string_view::npos) {
    const std::string_view rest = hint.substr(end + 1);
    out.wm_class = std::string(rest.substr(0, rest.find('\0')));
  }
  if (with_title) out.title = title_from(display_, name_reply.get(), legacy_name_reply.get());
  return out;
}

std::optional<uint64_t> X11Probe::idle_ms(std::chrono::milliseconds within) {
  const Deadline deadline = std::chrono::steady_clock::now() + within;
  std::unique_lock lock(mutex_, deadline);
  if (!lock.owns_lock() || !open_locked()) return std::nullopt;
  if (auto fresh = std::exchange(fresh_idle_, std::nullopt)) {
    const auto since = std::chrono::steady_clock::now() - fresh->at;
    if (since < kFreshIdle) {
      return fresh->ms + std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    }
  }
  if (!has_extension_locked("MIT-SCREEN-SAVER", screensaver_, deadline)) return std::nullopt;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  auto reply = answer<xcb_screensaver_query_info_reply_t>(
      connection, xcb_screensaver_query_info(connection, DefaultRootWindow(display_)), deadline);
  if (!reply) return std::nullopt;
  return reply->ms_since_user_input;
}

Result<void> X11Probe::iconify_windows_of(int32_t pid, std::chrono::milliseconds within) {
  const Deadline deadline = std::chrono::steady_clock::now() + within;
  std::unique_lock lock(mutex_, deadline);
  if (!lock.owns_lock()) return make_error("the X display did not answer");
  if (!open_locked()) return make_error("the X display cannot be reached");
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const uint32_t root = DefaultRootWindow(display_);
  auto clients = answer<xcb_get_property_reply_t>(
      connection, ask_property(connection, root, atoms_[kClientList], XCB_ATOM_WINDOW, 65536 * 4),
      deadline);
  std::vector<uint32_t> windows;
  if (clients && clients->type == XCB_ATOM_WINDOW && clients->format == 32) {
    const auto* ids = static_cast<const uint32_t*>(xcb_get_property_value(clients.get()));
    windows.assign(ids, ids + clients->value_len);
  }
  std::vector<xcb_get_property_cookie_t> cookies;
  for (uint32_t window : windows) {
    cookies.push_back(ask_property(connection, window, atoms_[kWmPid], XCB_ATOM_CARDINAL, 4));
  }
  std::vector<PropertyReply> pids;
  for (auto cookie : cookies) {
    pids.push_back(answer<xcb_get_property_reply_t>(connection, cookie, deadline));
  }
  int hidden = 0;
  for (size_t i = 0; i < windows.size(); ++i) {
    if (pid_of_locked(windows[i], pids[i].get(), deadline).value_or(0) != pid) continue;
    if (XIconifyWindow(display_, windows[i], DefaultScreen(display_)) != 0) ++hidden;
  }
  XFlush(display_);
  if (hidden == 0) return make_error("no window of this application to hide");
  return ok();
}

}  // namespace dw::desktop
