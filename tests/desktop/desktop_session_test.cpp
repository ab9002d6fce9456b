// The program on a real X display (run_session.sh provides Xvfb, openbox, a session bus and a
// temporary HOME): the probes against real windows, then the program's start, page, tracking,
// window lifecycle, second start, hidden start and orderly exit.

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/access_list.h"
#include "config/app_context.h"
#include "config/embedded_assets.h"
#include "platform/linux/appindicator_tray.h"
#include "platform/linux/command_bridge.h"
#include "platform/linux/keybinder_shortcuts.h"
#include "platform/linux/libnotify_notifications.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/page_view.h"
#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/image_service.h"
#include "platform/linux/services/path_service.h"
#include "platform/linux/services/service_errors.h"
#include "platform/linux/services/updater_service.h"
#include "platform/linux/theme_icons.h"
#include "platform/linux/x11_front_apps.h"
#include "platform/linux/x11_idle_time.h"
#include "platform/linux/x11_probe.h"
#include "platform/linux/xdg_autostart.h"
#include "session_support.h"
#include "support/temp_dir.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testing::Child;
using testing::env;
using testing::eventually;
using testing::read_file;

fs::path home() { return env("HOME"); }
fs::path log_dir() { return home() / ".local/state/dayweaver"; }
fs::path data_dir() { return home() / ".local/share/com.dayweaver.desktop"; }

bool log_has(const std::string& text) {
  return read_file(log_dir() / "dayweaver.log").find(text) != std::string::npos;
}

// Catches the errors of one display for its lifetime (Xlib's default handler ends the process);
// other displays' go on to the handler before.
class SearchErrors {
 public:
  explicit SearchErrors(Display* display) {
    display_ = display;
    caught_ = false;
    previous_ = XSetErrorHandler(&on_error);
  }
  ~SearchErrors() { XSetErrorHandler(previous_); }
  SearchErrors(const SearchErrors&) = delete;
  SearchErrors& operator=(const SearchErrors&) = delete;
  bool caught() const { return caught_; }

 private:
  static int on_error(Display* display, XErrorEvent* event) {
    if (display != display_) return previous_ != nullptr ? previous_(display, event) : 0;
    caught_ = true;
    return 0;
  }
  static inline Display* display_ = nullptr;
  static inline bool caught_ = false;
  static inline XErrorHandler previous_ = nullptr;
};

// The test's own view of the display.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) {}
  ~Screen() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Display* display() const { return display_; }
  Atom atom(const char* name) { return XInternAtom(display_, name, False); }

  long cardinal(Window w, const char* property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    long value = 0;
    if (XGetWindowProperty(display_, w, atom(property), 0, 1, False, AnyPropertyType, &type,
                           &format, &count, &rest, &data) == Success &&
        data != nullptr && count == 1 && format == 32) {
      value = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return value;
  }
  std::string name(Window w) {
    char* text = nullptr;
    std::string out;
    if (XFetchName(display_, w, &text) != 0 && text != nullptr) out = text;
    if (text != nullptr) XFree(text);
    return out;
  }
  // The top-level client window of `pid` titled `title`, wherever the window manager put it.
  // Absent also when a window went away while the search walked the tree: ask again.
  std::optional<Window> find(pid_t pid, const std::string& title) {
    XSync(display_, False);
    SearchErrors errors(display_);
    auto found = find_below(DefaultRootWindow(display_), pid, title, 0);
    XSync(display_, False);
    return errors.caught() ? std::nullopt : found;
  }
  bool viewable(Window w) {
    XWindowAttributes a{};
    return XGetWindowAttributes(display_, w, &a) != 0 && a.map_state == IsViewable;
  }
  XWindowAttributes attributes(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    return a;
  }
  pid_t active_pid() {
    const Window active =
        static_cast<Window>(cardinal(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW"));
    return active == 0 ? 0 : static_cast<pid_t>(cardinal(active, "_NET_WM_PID"));
  }
  // What the window manager's close button does: ask it to close the window.
  void request_close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("_NET_CLOSE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = CurrentTime;
    e.xclient.data.l[1] = 2;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XFlush(display_);
  }
  void set_active_window_property(Window w) {
    const unsigned long value = w;
    XChangeProperty(display_, DefaultRootWindow(display_), atom("_NET_ACTIVE_WINDOW"), XA_WINDOW,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(display_, False);
  }
  // Plays a legacy system tray: owns the screen's tray selection while this connection lives.
  void claim_system_tray() {
    const Window owner =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, atom("_NET_SYSTEM_TRAY_S0"), owner, CurrentTime);
    XSync(display_, False);
  }
  long wm_state(Window w) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, rest = 0;
    unsigned char* data = nullptr;
    long state = -1;
    const Atom wm_state = atom("WM_STATE");
    if (XGetWindowProperty(display_, w, wm_state, 0, 2, False, wm_state, &type, &format, &count,
                           &rest, &data) == Success &&
        data != nullptr && count >= 1) {
      state = *reinterpret_cast<long*>(data);
    }
    if (data != nullptr) XFree(data);
    return state;
  }

 private:
  std::optional<Window> find_below(Window parent, pid_t pid, const std::string& title, int depth) {
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display_, parent, &root, &up, &children, &count) == 0) return std::nullopt;
    std::optional<Window> found;
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (cardinal(children[i], "_NET_WM_PID") == pid && name(children[i]) == title) {
        found = children[i];
      } else if (depth < 2) {
        found = find_below(children[i], pid, title, depth + 1);
      }
    }
    if (children != nullptr) XFree(children);
    return found;
  }

  Display* display_;
};

class DesktopSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(env("DW_DESKTOP_PROGRAM").empty()) << "run through run_session.sh";
    ASSERT_NE(screen_.display(), nullptr) << "no X display at " << env("DISPLAY");
    // The bridge tells at debug level when the page got an answer.
    ::setenv("DAYWEAVER_LOG", "debug", 1);
  }

  // A first start: the log of an earlier one is removed so that its lines do not count.
  std::unique_ptr<Child> start_program(std::vector<std::string> args = {}) {
    std::error_code ec;
    fs::remove(log_dir() / "dayweaver.log", ec);
    return start_again(std::move(args));
  }
  std::unique_ptr<Child> start_again(std::vector<std::string> args = {}) {
    args.insert(args.begin(), env("DW_DESKTOP_PROGRAM"));
    return std::make_unique<Child>(args, output_);
  }
  std::unique_ptr<Child> start_xterm(const std::string& title) {
    auto xterm = std::make_unique<Child>(
        std::vector<std::string>{"xterm", "-title", title, "-e", "sleep", "600"}, output_);
    std::optional<Window> window;
    EXPECT_TRUE(
        eventually([&] { return (window = screen_.find(xterm->pid(), title)).has_value(); }, 10s))
        << "no xterm window";
    // New windows take the focus in openbox; ask for it anyway in case the pointer moved it.
    if (screen_.active_pid() != xterm->pid() && window) {
      std::system(
          ("xdotool windowactivate " + std::to_string(*window) + " >/dev/null 2>&1").c_str());
    }
    EXPECT_TRUE(eventually([&] { return screen_.active_pid() == xterm->pid(); }, 5s))
        << "xterm did not come to the front";
    return xterm;
  }
  std::string program_output() { return read_file(output_); }

  Screen screen_;
  fs::path output_ = fs::path(env("DW_DESKTOP_WORK")) / "programs.log";
};

// Reads one row of the program's database.
std::optional<std::vector<std::string>> query_row(const std::string& sql) {
  auto rows = testing::query_rows(data_dir() / "dayweaver.db", sql);
  if (rows.empty()) return std::nullopt;
  return rows.front();
}

TEST_F(DesktopSession, ProbesReadTheFrontWindowIdleTimeAndSurviveAVanishedWindow) {
  X11Probe probe;
  X11FrontApps front(probe, true);
  X11IdleTime idle(probe, true);
  ASSERT_TRUE(probe.reachable());

  auto xterm = start_xterm("dw-probe-xterm");
  auto app = front.front_app();
  ASSERT_TRUE(app);
  EXPECT_EQ(app->name, "XTerm");
  EXPECT_EQ(app->desktop_id, "debian-xterm.desktop");
  EXPECT_EQ(app->exe_path, "/usr/bin/xterm");
  EXPECT_EQ(app->pid, xterm->pid());
  auto page = front.browser_page(xterm->pid(), "xterm");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title, "dw-probe-xterm");
  EXPECT_FALSE(page->url);
  EXPECT_FALSE(front.browser_page(xterm->pid() + 100000, "xterm"));

  EXPECT_TRUE(eventually([&] { return idle.idle_seconds() >= 2; }, 5s));
  // Read just after the front window, the idle time comes from the same round trip; later than
  // that it is asked again, so an input in between is seen.
  ASSERT_TRUE(front.front_app());
  EXPECT_GE(idle.idle_seconds(), 2u);
  ASSERT_TRUE(front.front_app());
  ASSERT_EQ(std::system("xdotool mousemove_relative 3 3"), 0);
  std::this_thread::sleep_for(X11Probe::kFreshIdle);
  EXPECT_LE(idle.idle_seconds(), 1u);

  // A server that stops answering (another client holds it) keeps the reads, which run on the
  // tracking loop's own thread, only for their bound; the reads after it are answered again.
  X11IdleTime bounded(probe, true, 300ms);
  X11FrontApps bounded_front(probe, true, nullptr, 300ms);
  XGrabServer(screen_.display());
  XSync(screen_.display(), False);
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(bounded.idle_seconds(), 0u);
  EXPECT_FALSE(bounded_front.front_app());
  EXPECT_FALSE(bounded_front.browser_page(xterm->pid(), "xterm"));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
  XUngrabServer(screen_.display());
  XSync(screen_.display(), False);
  EXPECT_TRUE(eventually([&] { return bounded.idle_seconds() >= 2; }, 5s));
  auto again = bounded_front.front_app();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->pid, xterm->pid());

  // A window that is gone by the time it is read: an error on the probe's connection, which
  // must neither end this process nor name an application.
  Window gone = XCreateSimpleWindow(screen_.display(), DefaultRootWindow(screen_.display()), 0, 0,
                                    10, 10, 0, 0, 0);
  XDestroyWindow(screen_.display(), gone);
  screen_.set_active_window_property(gone);
  auto vanished = probe.active_window(2s);
  EXPECT_FALSE(vanished) << vanished->window << " " << gone << " " << vanished->wm_class;
  EXPECT_FALSE(front.front_app());

  ASSERT_TRUE(front.hide_app("XTerm", xterm->pid()).ok());
  auto window = screen_.find(xterm->pid(), "dw-probe-xterm");
  ASSERT_TRUE(window);
  EXPECT_TRUE(eventually([&] { return screen_.wm_state(*window) == IconicState; }, 5s));
  EXPECT_FALSE(front.hide_app("Nothing", 999999).ok());
}

TEST_F(DesktopSession, ProgramShowsItsPageTracksHidesReopensAndExitsInOrder) {
  screen_.claim_system_tray();  // closing the window hides it only where a tray can bring it back
  auto program = start_program();
  ASSERT_TRUE(eventually([] { return log_has("INFO [dayweaver_lib] 应用生命周期: ready"); }, 30s))
      << program_output();
  // The page loaded with its bridge, and its first command came back to it.
  ASSERT_TRUE(
      eventually([] { return log_has("页面命令已答复: get_tracking_status ok=true"); }, 30s))
      << read_file(log_dir() / "dayweaver.log");

  // ps, top and pgrep show the main thread's name.
  EXPECT_EQ(read_file("/proc/" + std::to_string(program->pid()) + "/comm"), "dayweaver\n");
  EXPECT_EQ(
      std::system(("pgrep -x dayweaver | grep -qx " + std::to_string(program->pid())).c_str()), 0);

  std::optional<Window> window;
  ASSERT_TRUE(eventually(
      [&] {
        return (window = screen_.find(program->pid(), "Dayweaver")) && screen_.viewable(*window);
      },
      10s));
  const XWindowAttributes size = screen_.attributes(*window);
  EXPECT_EQ(size.width, 1280);
  EXPECT_EQ(size.height, 800);
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_NE(XGetWMNormalHints(screen_.display(), *window, &hints, &supplied), 0);
  EXPECT_TRUE(hints.flags & PMinSize);
  EXPECT_EQ(hints.min_width, 1024);
  EXPECT_EQ(hints.min_height, 600);

  {
    // Tracking starts two seconds after start; the loop samples every two seconds.
    auto xterm = start_xterm("dw-tracked-xterm");
    EXPECT_TRUE(eventually(
        [] {
          auto row = query_row(
              "SELECT a.display_name, a.desktop_id, a.exe_path FROM activity_events e "
              "JOIN apps a ON a.app_id = e.app_id WHERE e.app_id = 'xterm'");
          return row && *row == std::vector<std::string>{"XTerm", "debian-xterm.desktop",
                                                         "/usr/bin/xterm"};
        },
        15s))
        << read_file(log_dir() / "dayweaver.log");
  }

  screen_.request_close(*window);
  EXPECT_TRUE(eventually([&] { return !screen_.viewable(*window); }, 5s));
  EXPECT_TRUE(eventually([] { return log_has("窗口事件: hidden_to_tray label=main"); }, 5s));
  EXPECT_TRUE(log_has("窗口事件: close_requested label=main"));
  ASSERT_TRUE(program->running()) << "closing the window ended the program";
  EXPECT_NE(read_file(log_dir() / "last-exit.json").find("\"status\": \"running\""),
            std::string::npos);

  // A second start hands over to the running one and ends, leaving its log and marker alone.
  const size_t output_before = program_output().size();
  auto second = start_again();
  EXPECT_EQ(second->wait(10s), 0);
  EXPECT_NE(program_output().find("已交给正在运行的实例", output_before), std::string::npos)
      << program_output();
  EXPECT_TRUE(eventually([&] { return screen_.viewable(*window); }, 5s))
      << "the second start did not bring the window back";
  EXPECT_TRUE(log_has("应用生命周期: ready"));
  EXPECT_NE(
      read_file(log_dir() / "last-exit.json").find("\"pid\": " + std::to_string(program->pid())),
      std::string::npos);

  program->signal(SIGTERM);
  EXPECT_EQ(program->wait(10s), 0);
  const std::string marker = read_file(log_dir() / "last-exit.json");
  EXPECT_NE(marker.find("\"status\": \"normal_exit\""), std::string::npos) << marker;
  EXPECT_NE(marker.find("\"detail\": \"exit_requested\""), std::string::npos) << marker;
  EXPECT_NE(marker.find("\"pid\": " + std::to_string(program->pid())), std::string::npos);
}

TEST_F(DesktopSession, MinimizedStartKeepsTheWindowHidden) {
  auto program = start_program({"--minimized"});
  ASSERT_TRUE(eventually([] { return log_has("应用生命周期: ready"); }, 30s)) << program_output();
  EXPECT_TRUE(log_has("start_minimized=true"));
  std::optional<Window> window;
  ASSERT_TRUE(eventually(
      [&] { return (window = screen_.find(program->pid(), "Dayweaver")).has_value(); }, 10s));
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(screen_.viewable(*window));

  // Started again at login while it runs: stays hidden.
  auto login = start_again({"--minimized"});
  EXPECT_EQ(login->wait(10s), 0);
  std::this_thread::sleep_for(500ms);
  EXPECT_FALSE(screen_.viewable(*window));

  program->signal(SIGTERM);
  EXPECT_EQ(program->wait(10s), 0);
  EXPECT_NE(read_file(log_dir() / "last-exit.json").find("\"status\": \"normal_exit\""),
            std::string::npos);
}

// How many log lines hold `text`.
size_t log_count(const std::string& text) {
  const std::string log = read_file(log_dir() / "dayweaver.log");
  size_t n = 0;
  for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
  return n;
}

TEST_F(DesktopSession, TheShortcutBringsTheHiddenWindowAndNavigatesOncePerPress) {
  screen_.claim_system_tray();
  auto program = start_program({"--minimized"});
  ASSERT_TRUE(eventually([] { return log_has("页面命令已答复: get_tracking_status"); }, 30s))
      << program_output();
  // The stand-in tray holds a window of the program's too: ask for a visible main window.
  const std::string shown = "xdotool search --onlyvisible --pid " + std::to_string(program->pid()) +
                            " --name '^Dayweaver$' >/dev/null";
  EXPECT_NE(std::system(shown.c_str()), 0);
  const std::string navigated = R"(页面事件: navigate "/focus")";

  // Held for a while, so the X server repeats the key: still one press.
  ASSERT_EQ(std::system("xdotool keydown super+shift+f"), 0);
  std::this_thread::sleep_for(800ms);
  ASSERT_EQ(std::system("xdotool keyup super+shift+f"), 0);
  EXPECT_TRUE(eventually([&] { return std::system(shown.c_str()) == 0; }, 5s));
  EXPECT_TRUE(eventually([&] { return screen_.active_pid() == program->pid(); }, 5s));
  EXPECT_TRUE(eventually([&] { return log_count(navigated) == 1; }, 5s));
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(log_count(navigated), 1u) << read_file(log_dir() / "dayweaver.log");

  ASSERT_EQ(std::system("xdotool key super+shift+f"), 0);
  EXPECT_TRUE(eventually([&] { return log_count(navigated) == 2; }, 5s));
  program->signal(SIGTERM);
  EXPECT_EQ(program->wait(10s), 0);
}

TEST_F(DesktopSession, WithoutATrayClosingTheWindowEndsTheProgram) {
  auto program = start_program();
  ASSERT_TRUE(eventually([] { return log_has("应用生命周期: ready"); }, 30s)) << program_output();
  EXPECT_TRUE(log_has("桌面没有可显示托盘图标的系统托盘: 程序继续运行，关闭主窗口将退出程序"));
  std::optional<Window> window;
  ASSERT_TRUE(eventually(
      [&] {
        return (window = screen_.find(program->pid(), "Dayweaver")) && screen_.viewable(*window);
      },
      10s));
  screen_.request_close(*window);
  EXPECT_EQ(program->wait(10s), 0);
  EXPECT_TRUE(log_has("窗口事件: 没有系统托盘，关闭窗口即退出 label=main"));
  const std::string marker = read_file(log_dir() / "last-exit.json");
  EXPECT_NE(marker.find("\"status\": \"normal_exit\""), std::string::npos) << marker;
}

// The page's stored data and cache go to the XDG base folders, a relative value ignored there as
// for the program's own folders; nothing lands in the folder the program was started from.
TEST_F(DesktopSession, ThePageKeepsItsDataInTheBaseFoldersNotInTheCurrentFolder) {
  testing::TempDir work;
  const fs::path home = work / "home";
  const fs::path here = work / "here";
  struct Case {
    const char* name;
    std::vector<std::string> variables;  // for env(1)
    fs::path data, cache;
  };
  // WebKit keeps its sandbox's files and its accessibility bus in the runtime folder, else in
  // the cache folder: with every variable relative they went below the current folder.
  const auto relative = [](const std::string& runtime) {
    return std::vector<std::string>{"-u",
                                    "NO_AT_BRIDGE",
                                    "XDG_DATA_HOME=relative/data",
                                    "XDG_CACHE_HOME=relative/cache",
                                    "XDG_CONFIG_HOME=relative/config",
                                    "XDG_STATE_HOME=relative/state",
                                    "XDG_RUNTIME_DIR=" + runtime,
                                    "XDG_DATA_DIRS=relative/share:/usr/share",
                                    "XDG_CONFIG_DIRS=relative/xdg"};
  };
  const std::vector<Case> cases = {
      {"unset",
       {"-u", "XDG_DATA_HOME", "-u", "XDG_CACHE_HOME"},
       home / ".local/share",
       home / ".cache"},
      {"relative", relative("relative/run"), home / ".local/share", home / ".cache"},
      {"relative, runtime folder empty", relative(""), home / ".local/share", home / ".cache"},
      {"absolute",
       {"XDG_DATA_HOME=" + (work / "data").string(), "XDG_CACHE_HOME=" + (work / "cache").string()},
       work / "data",
       work / "cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const fs::path& dir : {home, here, work / "data", work / "cache"}) {
      fs::remove_all(dir);
    }
    fs::create_directories(here);
    std::vector<std::string> argv = {"env", "-C", here.string()};
    argv.insert(argv.end(), c.variables.begin(), c.variables.end());
    argv.push_back("HOME=" + home.string());
    argv.push_back(fs::absolute(env("DW_DESKTOP_PROGRAM")).string());
    Child program(argv, output_);
    // The page answered: its process, in the sandbox where that runs, is up.
    EXPECT_TRUE(eventually(
        [&] {
          return fs::exists(c.data / "dayweaver") && fs::exists(c.cache / "dayweaver") &&
                 read_file(home / ".local/state/dayweaver/dayweaver.log")
                         .find("页面命令已答复: get_tracking_status") != std::string::npos;
        },
        30s))
        << program_output();
    program.signal(SIGTERM);
    EXPECT_EQ(program.wait(10s), 0);
    std::string found;
    for (const auto& entry : fs::recursive_directory_iterator(here)) {
      found += entry.path().string() + "\n";
    }
    EXPECT_EQ(found, "");
  }
}

// The toolkit's parts of the backend, in this process: GTK comes up once, after the tests above.
class GtkParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    install_x_error_handler();  // after GDK's own, as the shell does
  }
  void iterate(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      std::this_thread::sleep_for(10ms);
    }
  }
};

// The shipped page in a web view of its own, with a command handler that echoes or fails.
TEST_F(GtkParts, ThePageReachesCommandsOnlyThroughTheBridgeAndGetsEvents) {
  auto context = build_context(embedded_assets());
  ASSERT_TRUE(context.ok()) << context.error();
  MainQueue main;
  std::vector<std::string> names;
  CommandBridge bridge(main, context->access, [&](CommandCall call) {
    names.push_back(call.name);
    if (call.name == "fail") {
      call.answer(make_error("读取失败: \"x\""));
      return;
    }
    // Answered later, not from within the call.
    (void)main.post([call = std::move(call)] {
      call.answer(Json::object({{"echo", Json(call.args_json)}}));
    });
  });
  GtkWidget* view = create_page_view(PageViewSetup{
      .context = *context,
      .bridge = bridge,
      .app_data_dir = [] { return fs::path(env("DW_DESKTOP_WORK")); },
  });
  GtkWidget* window = gtk_offscreen_window_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show_all(window);
  auto* web = WEBKIT_WEB_VIEW(view);
  webkit_web_view_load_uri(web, program_page_url("index.html").c_str());

  auto title = [&] {
    const char* t = webkit_web_view_get_title(web);
    return std::string(t != nullptr ? t : "");
  };
  // Each answer names its call: the script runs some time after it is handed over, so the title
  // read before then still shows the previous answer.
  int calls = 0;
  auto settle = [&](const std::string& call) {
    const std::string tag = std::to_string(++calls) + "|";
    const std::string script =
        "window.__DW__.invoke(" + call + ").then(function (r) { document.title = '" + tag +
        "ok:' + JSON.stringify(r); }, function (e) { document.title = '" + tag + "err:' + e; });";
    webkit_web_view_evaluate_javascript(web, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!title().starts_with(tag) && std::chrono::steady_clock::now() < until) iterate(20ms);
    const std::string answer = title();
    return answer.starts_with(tag) ? answer.substr(tag.size()) : "no answer: " + answer;
  };
  // The page's own first command is the sign that it loaded with its bridge.
  const auto until = std::chrono::steady_clock::now() + 20s;
  while (names.empty() && std::chrono::steady_clock::now() < until) iterate(50ms);
  ASSERT_FALSE(names.empty()) << "the page never called";
  EXPECT_EQ(names[0], "get_tracking_status");

  EXPECT_EQ(settle("'echo_me', {a: [1, 'é']}"), R"(ok:{"echo":"{\"a\":[1,\"é\"]}"})");
  EXPECT_EQ(settle("'fail', {}"), "err:读取失败: \"x\"");
  EXPECT_EQ(settle("'window.hide', {}"), "err:Command window.hide not allowed by ACL");
  // This bridge has no services behind it.
  EXPECT_EQ(settle("'window.is_visible', {}"), "err:" + std::string(kNotOffered));
  EXPECT_EQ(names.back(), "fail");  // shell operations never reach the command handler

  // The page's scripts see the bridge, not the message handler behind it.
  EXPECT_EQ(settle("'echo_me', {t: typeof (window.webkit && window.webkit.messageHandlers && "
                   "window.webkit.messageHandlers.dayweaver)}"),
            R"(ok:{"echo":"{\"t\":\"undefined\"}"})");

  // An event: the page follows "navigate" to its route.
  ASSERT_TRUE(bridge.emit("navigate", Json("/focus")).ok());
  const auto nav_until = std::chrono::steady_clock::now() + 5s;
  std::string uri;
  do {
    iterate(20ms);
    uri = webkit_web_view_get_uri(web);
  } while (!uri.ends_with("#/focus") && std::chrono::steady_clock::now() < nav_until);
  EXPECT_EQ(uri, "dayweaver://app/index.html#/focus");
  gtk_widget_destroy(window);
  iterate(100ms);
}

TEST_F(GtkParts, IconsComeFromTheThemeByNameOrProgramAsPng) {
  const fs::path dir = fs::path(env("DW_DESKTOP_WORK")) / "icons";
  fs::create_directories(dir);
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 48, 48);
  gdk_pixbuf_fill(pixbuf, 0x1f9e8fff);
  ASSERT_TRUE(gdk_pixbuf_save(pixbuf, (dir / "dw-test-app.png").c_str(), "png", nullptr, nullptr));
  g_object_unref(pixbuf);
  gtk_icon_theme_append_search_path(gtk_icon_theme_get_default(), dir.c_str());

  ThemeIcons icons;
  const std::string png_signature = "\x89PNG\r\n\x1a\n";
  IconSource by_name{.name = "DW-Test-App",
                     .bundle_path = std::nullopt,
                     .bundle_id = std::nullopt,
                     .exe_path = std::nullopt,
                     .desktop_id = std::nullopt};
  IconSource by_program = by_name;
  by_program.name = "Something Else";
  by_program.exe_path = "/opt/bin/dw-test-app";
  for (const IconSource& source : {by_name, by_program}) {
    auto png = icons.app_icon_png(source);
    ASSERT_TRUE(png) << source.name;
    EXPECT_EQ(std::string(png->begin(), png->begin() + 8), png_signature);
  }
  IconSource unknown = by_name;
  unknown.name = "dw-no-such-icon";
  unknown.desktop_id = "dw-no-such.desktop";
  EXPECT_FALSE(icons.app_icon_png(unknown));
}

TEST_F(GtkParts, TheTrayIsBuiltOnceAndRetitlesOnlyWhatItHas) {
  MainQueue main;
  const fs::path icons = fs::path(env("DW_DESKTOP_WORK")) / "tray";
  fs::create_directories(icons);
  AppIndicatorTray tray(main, icons);
  EXPECT_FALSE(tray.tray_exists("main"));
  EXPECT_FALSE(tray.set_tray_title("main", "1m").ok());

  TraySpec spec;
  spec.id = "main";
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 22, 22);
  gdk_pixbuf_fill(pixbuf, 0x000000ff);
  gchar* png = nullptr;
  gsize png_size = 0;
  ASSERT_TRUE(
      gdk_pixbuf_save_to_bufferv(pixbuf, &png, &png_size, "png", nullptr, nullptr, nullptr));
  spec.icon_png.assign(png, png + png_size);
  g_free(png);
  g_object_unref(pixbuf);
  spec.title = "0m";
  spec.tooltip = "Dayweaver";
  spec.items = {{"focus", "专注: 0m", false}, {"show", "显示窗口", true}};
  ASSERT_TRUE(tray.build_tray(spec).ok());
  EXPECT_FALSE(tray.build_tray(spec).ok());
  EXPECT_TRUE(tray.tray_exists("main"));
  EXPECT_FALSE(tray.tray_exists("other"));
  EXPECT_EQ(read_file(icons / "dayweaver-tray.png").size(), spec.icon_png.size());

  EXPECT_TRUE(tray.set_tray_title("main", "1:05").ok());
  EXPECT_EQ(tray.set_tray_title("other", "x").error(), "tray icon not found");
  EXPECT_TRUE(tray.set_tray_item_text("focus", "专注: 5m").ok());
  EXPECT_EQ(tray.set_tray_item_text("quit", "x").error(), "menu item not found");
  // From a task: handed to the main thread, which applies it.
  Result<void> from_task = make_error("not run");
  std::thread([&] { from_task = tray.set_tray_item_text("show", "Show"); }).join();
  EXPECT_TRUE(from_task.ok());
  iterate(100ms);
}

TEST_F(GtkParts, TheGlobalShortcutReportsOnePressPerPressThenItsRelease) {
  MainQueue main;
  KeybinderShortcuts shortcuts(main);
  shortcuts.start();
  std::vector<ShortcutState> seen;
  auto bound = shortcuts.register_shortcut("Super+Shift+F",
                                           [&](ShortcutState state) { seen.push_back(state); });
  ASSERT_TRUE(bound.ok()) << bound.error();

  // The main loop runs until the count-th report is in and is a release.
  auto released = [&](size_t count) {
    return eventually(
        [&] {
          iterate(20ms);
          return seen.size() >= count && seen.back() == ShortcutState::kReleased;
        },
        10s);
  };
  // Held down for a while: the server may repeat the press; one is reported.
  ASSERT_EQ(std::system("xdotool keydown super+shift+f"), 0);
  iterate(800ms);
  ASSERT_EQ(std::system("xdotool keyup super+shift+f"), 0);
  EXPECT_TRUE(released(2));
  EXPECT_EQ(seen, (std::vector<ShortcutState>{ShortcutState::kPressed, ShortcutState::kReleased}));

  ASSERT_EQ(std::system("xdotool key super+shift+f"), 0);
  EXPECT_TRUE(released(4));
  EXPECT_EQ(seen.size(), 4u);
  ASSERT_EQ(std::system("xdotool key shift+f"), 0);  // not the shortcut
  iterate(200ms);
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_FALSE(shortcuts.register_shortcut("Hyper+F", [](ShortcutState) {}).ok());
}

// A notification daemon on the session bus, on a connection and a thread of its own, that
// records what it is handed and answers after `delay`.
class TestNotificationDaemon {
 public:
  struct Shown {
    std::string app_name;
    std::string summary;
    std::string body;
    std::string sound;
  };

  // `hold`: each answer to Notify waits until release() (or 30 s, so nothing hangs).
  explicit TestNotificationDaemon(bool hold = false) : held_(hold) {
    thread_ = std::thread([this] { run(); });
    std::unique_lock lock(mutex_);
    ready_cv_.wait(lock, [this] { return ready_; });
  }
  ~TestNotificationDaemon() {
    release();
    g_main_context_invoke(
        context_,
        [](gpointer loop) -> gboolean {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        loop_);
    thread_.join();
  }
  bool owns_name() const { return owns_name_; }
  void release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    release_cv_.notify_all();
  }
  int answered() {
    std::lock_guard lock(mutex_);
    return answered_;
  }
  std::vector<Shown> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  static constexpr const char* kXml =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='Notify'><arg type='s'/><arg type='u'/><arg type='s'/><arg type='s'/>"
      "<arg type='s'/><arg type='as'/><arg type='a{sv}'/><arg type='i'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/></method>"
      "</interface></node>";

  static void on_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                      const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                      gpointer data) {
    auto* self = static_cast<TestNotificationDaemon*>(data);
    const std::string name = method;
    if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(ssss)", "test", "dw", "1", "1.2"));
    } else if (name == "CloseNotification") {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    } else if (name == "Notify") {
      const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
      guint32 replaces = 0;
      gint32 timeout = 0;
      GVariantIter* actions = nullptr;
      GVariant* hints = nullptr;
      g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                    &actions, &hints, &timeout);
      const gchar* sound = nullptr;
      g_variant_lookup(hints, "sound-name", "&s", &sound);
      {
        std::lock_guard lock(self->mutex_);
        self->shown_.push_back({app, summary, body, sound != nullptr ? sound : ""});
      }
      g_variant_iter_free(actions);
      g_variant_unref(hints);
      {
        std::unique_lock lock(self->mutex_);
        self->release_cv_.wait_for(lock, 30s, [self] { return !self->held_; });
        ++self->answered_;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", 7u));
    }
  }

  void run() {
    context_ = g_main_context_new();
    g_main_context_push_thread_default(context_);
    loop_ = g_main_loop_new(context_, FALSE);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        g_getenv("DBUS_SESSION_BUS_ADDRESS"),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kXml, nullptr);
    if (bus != nullptr && node != nullptr) {
      static const GDBusInterfaceVTable vtable = {&on_call, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", node->interfaces[0],
                                        &vtable, this, nullptr, nullptr);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
          G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
      if (reply != nullptr) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owns_name_ = result == 1;
        g_variant_unref(reply);
      }
    }
    {
      std::lock_guard lock(mutex_);
      ready_ = true;
    }
    ready_cv_.notify_all();
    g_main_loop_run(loop_);
    if (node != nullptr) g_dbus_node_info_unref(node);
    if (bus != nullptr) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_loop_unref(loop_);
    g_main_context_pop_thread_default(context_);
    g_main_context_unref(context_);
  }

  bool held_;
  int answered_ = 0;
  std::condition_variable release_cv_;
  std::thread thread_;
  GMainContext* context_ = nullptr;
  GMainLoop* loop_ = nullptr;
  std::mutex mutex_;
  std::condition_variable ready_cv_;
  bool ready_ = false;
  bool owns_name_ = false;
  std::vector<Shown> shown_;
};

TEST_F(GtkParts, NotificationsReachTheDaemonWithoutHoldingUpTheCaller) {
  std::vector<TestNotificationDaemon::Shown> shown;
  {
    // A daemon that does not answer yet: showing still returns, before any answer.
    TestNotificationDaemon daemon(/*hold=*/true);
    ASSERT_TRUE(daemon.owns_name());
    LibnotifyNotifications notifications("Dayweaver");
    notifications.show_notification({.title = "专注完成", .body = "25m", .sound = "default"});
    notifications.show_notification({.title = "", .body = "", .sound = std::nullopt});
    EXPECT_EQ(daemon.answered(), 0);
    daemon.release();
    ASSERT_TRUE(eventually([&] { return daemon.shown().size() == 2; }, 10s));
    shown = daemon.shown();
  }
  EXPECT_EQ(shown[0].app_name, "Dayweaver");
  EXPECT_EQ(shown[0].summary, "专注完成");
  EXPECT_EQ(shown[0].body, "25m");
  EXPECT_EQ(shown[0].sound, "message-new-instant");
  EXPECT_EQ(shown[1].summary, "");
  EXPECT_EQ(shown[1].sound, "");
}

TEST_F(GtkParts, AutostartWritesAndRemovesTheLoginEntry) {
  XdgAutostart autostart({"--minimized"});
  const fs::path entry = home() / ".config/autostart/com.dayweaver.desktop.desktop";
  ASSERT_TRUE(autostart.enable_autostart().ok());
  EXPECT_TRUE(*autostart.autostart_enabled());
  const std::string text = read_file(entry);
  EXPECT_NE(text.find(" --minimized\n"), std::string::npos) << text;
  ASSERT_TRUE(autostart.disable_autostart().ok());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(*autostart.autostart_enabled());
}

// The windows a search finds (the first one, or nothing when there is none). Absent when the
// search died on an X error, as it does when a window goes away while it walks the window tree:
// that is no answer either way.
std::optional<std::string> search_window(const std::string& args) {
  FILE* out = ::popen(("timeout 25 xdotool search " + args + " 2>&1").c_str(), "r");
  if (out == nullptr) return std::nullopt;
  std::string first;
  bool failed = false;
  char line[256] = {};
  while (std::fgets(line, sizeof line, out) != nullptr) {
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    if (text.starts_with("X Error")) failed = true;
    if (first.empty()) first = text;
  }
  const int status = ::pclose(out);
  // 1: nothing found; anything else but a clean end is a failed search.
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return std::nullopt;
  return first;
}

// Answers a dialog of the page by its title: `steps` are xdotool commands (a "type" ends its
// command), run with the dialog in front. A dialog that is not quite ready for keys (they are
// lost then) is answered again.
bool answer_dialog(const std::string& title, const std::vector<std::string>& steps) {
  const std::string find = "--onlyvisible --name '^" + title + "$'";
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string window;
    if (!eventually(
            [&] {
              auto found = search_window(find);
              return found && !(window = *found).empty();
            },
            25s)) {
      return false;
    }
    std::string script = "xdotool windowactivate --sync " + window + " sleep 1";
    for (const std::string& step : steps) script += " && xdotool " + step;
    (void)std::system((script + " >/dev/null 2>&1").c_str());
    if (eventually(
            [&] {
              auto found = search_window(find);
              return found && found->empty();
            },
            3s)) {
      return true;
    }
  }
  return false;
}

std::string exit_marker() { return read_file(log_dir() / "last-exit.json"); }

// The shell's services from a page in the real main window: the test page calls them through
// the injected interfaces and keeps every answer; this side plays the user (dialogs, the popup
// menu, the shortcut), the notification daemon and the desktop's default link handler.
TEST_F(DesktopSession, ThePageReachesEveryShellServiceThroughItsInterfaces) {
  const auto started = std::chrono::steady_clock::now();
  TestNotificationDaemon daemon;
  ASSERT_TRUE(daemon.owns_name());
  const fs::path work = env("DW_DESKTOP_WORK");
  // A stub for http links in the user's XDG data: it records what it is handed.
  const fs::path opened = work / "opened.txt";
  const fs::path stub = work / "open-stub";
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
  fs::permissions(stub, fs::perms::owner_all);
  fs::create_directories(home() / ".local/share/applications");
  fs::create_directories(home() / ".config");
  std::ofstream(home() / ".local/share/applications/dw-open-stub.desktop")
      << "[Desktop Entry]\nType=Application\nName=Stub\nExec=" << stub.string()
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
  std::ofstream(home() / ".config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=dw-open-stub.desktop\n"
         "x-scheme-handler/https=dw-open-stub.desktop\n";
  const fs::path picked = work / "picked";
  fs::create_directories(picked);
  fs::create_symlink("/etc/hostname", picked / "outside-link");
  std::ofstream(picked / "notes.txt") << "first line\nsecond line\n";

  std::error_code ec;
  fs::remove(log_dir() / "dayweaver.log", ec);
  auto program = std::make_unique<Child>(std::vector<std::string>{DW_SHELL_PAGE_PROGRAM}, output_);
  // The restarted program is no child of this test: ended here by the id its marker names.
  std::shared_ptr<void> end_restarted(nullptr, [](void*) {
    const std::string marker = exit_marker();
    const size_t at = marker.find("\"pid\": ");
    if (marker.find("\"status\": \"running\"") == std::string::npos || at == std::string::npos) {
      return;
    }
    const pid_t pid = std::atoi(marker.c_str() + at + 7);
    if (pid > 0) ::kill(pid, SIGTERM);
  });
  auto step = [](const std::string& name) {
    return eventually([&] { return log_has("[shell-test] " + name); }, 60s);
  };
  ASSERT_TRUE(step("STARTED")) << program_output();

  ASSERT_TRUE(step("STEP popup")) << read_file(log_dir() / "dayweaver.log");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(std::system("xdotool key Down Return"), 0);
  EXPECT_TRUE(answer_dialog("dw-message", {"key Return"}));
  EXPECT_TRUE(answer_dialog("dw-ask", {"key Return"}));
  EXPECT_TRUE(answer_dialog("dw-confirm", {"key Escape"}));
  // The choosers: a path typed into the location field, then Return.
  EXPECT_TRUE(answer_dialog("dw-open", {"key ctrl+l sleep 0.3 key ctrl+a",
                                        "type --delay 5 '" + (picked / "notes.txt").string() + "'",
                                        "sleep 0.5 key Return"}));
  EXPECT_TRUE(answer_dialog(
      "dw-save", {"key ctrl+a", "type --delay 5 '" + (picked / "saved.txt").string() + "'",
                  "sleep 0.5 key Return"}));
  EXPECT_TRUE(answer_dialog("dw-folder", {"key Return"}));
  ASSERT_TRUE(step("STEP shortcut"));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(std::system("xdotool key ctrl+alt+k"), 0);
  // The restart keeps this run's log as the previous one, maybe before the test has looked.
  std::string log;
  auto results_written = [&] {
    for (const char* name : {"dayweaver.log", "dayweaver.previous.log"}) {
      log = read_file(log_dir() / name);
      if (log.find("[shell-test] RESULTS WRITTEN") != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(eventually(results_written, 60s)) << read_file(log_dir() / "dayweaver.log");

  // What the page called before the restart.
  std::set<std::string> operations;
  std::set<std::string> services;
  {
    const std::string mark = "页面命令已答复: ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
      const size_t from = at + mark.size();
      const std::string name = log.substr(from, log.find(' ', from) - from);
      if (!std::binary_search(main_window_operations().begin(), main_window_operations().end(),
                              name)) {
        continue;  // the program's own commands, and those the access list refused
      }
      operations.insert(name);
      services.insert(name.substr(0, name.find('.')));
    }
  }

  auto rows = testing::query_rows(data_dir() / "dayweaver.db",
                                  "SELECT value FROM settings WHERE key = 'shell-test-results'");
  ASSERT_EQ(rows.size(), 1u);
  auto parsed = parse_json(rows[0][0]);
  ASSERT_TRUE(parsed.ok()) << rows[0][0];
  const Json& results = *parsed;
  auto answer = [&](const std::string& name) {
    const Json* found = results.find(name);
    return found != nullptr ? found->dump() : "(not called)";
  };
  auto ok = [&](const std::string& name) {
    const Json* found = results.find(name);
    const Json* value = found != nullptr ? found->find("ok") : nullptr;
    return value != nullptr ? *value : Json("(failed: " + answer(name) + ")");
  };
  auto err = [](std::string_view text) { return Json::object({{"err", Json(text)}}).dump(); };
  auto handle = [&](const std::string& name, std::string_view key) {
    const Json value = ok(name);
    const Json* member = value.find(key);
    return member != nullptr ? *member : Json();
  };

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"app.version", R"({"ok":"0.1.70"})"},
      {"app.name", R"({"ok":"Dayweaver"})"},
      {"app.identifier", R"({"ok":"com.dayweaver.desktop"})"},
      {"app.bundle_type", R"({"ok":null})"},
      {"app.shell_version", R"({"ok":"0.1.70"})"},
      {"app.remove_listener", R"({"ok":null})"},
      {"event.received", R"({"ok":[{"n":1},{"n":2}]})"},
      {"event.emit.reserved", err(kReservedEventName)},
      {"window.list", R"({"ok":["main"]})"},
      {"window.scaleFactor", R"({"ok":1})"},
      {"window.innerSize", R"({"ok":{"width":1280,"height":800}})"},
      {"window.isVisible", R"({"ok":true})"},
      {"window.isDecorated", R"({"ok":true})"},
      {"window.isResizable", R"({"ok":true})"},
      {"window.isMaximizable", R"({"ok":true})"},
      {"window.isMinimizable", R"({"ok":true})"},
      {"window.isClosable", R"({"ok":true})"},
      {"window.isEnabled", R"({"ok":true})"},
      {"window.isFullscreen", R"({"ok":false})"},
      {"window.isMinimized", R"({"ok":false})"},
      {"window.isMaximized", R"({"ok":false})"},
      {"window.isAlwaysOnTop", R"({"ok":false})"},
      {"window.title", R"({"ok":"Dayweaver"})"},
      {"window.theme", R"({"ok":"light"})"},
      {"window.monitor_from_point.out", R"({"ok":null})"},
      {"window.other_label", err(kWindowNotFound)},
      {"window.is_maximized.after_toggle", R"({"ok":true})"},
      {"window.is_maximized.after_second_toggle", R"({"ok":false})"},
      {"webview.list", R"({"ok":[{"label":"main","windowLabel":"main"}]})"},
      {"webview.size", R"({"ok":{"width":1280,"height":800}})"},
      {"webview.position", R"({"ok":{"x":0,"y":0}})"},
      {"webview.toggle_devtools.open", R"({"ok":null})"},
      {"webview.toggle_devtools.close", R"({"ok":null})"},
      {"menu.new.unknown_kind", err(kUnknownMenuKind)},
      {"menu.insert.past_end", err(kPositionPastEnd)},
      {"menu.append.cycle", err(kMenuCycle)},
      {"menu.remove.absent", err(kNotInMenu)},
      {"menu.remove_at.past_end", R"({"ok":null})"},
      {"menu.get.absent", R"({"ok":null})"},
      {"menu.text", R"({"ok":"Alpha!"})"},
      {"menu.is_enabled", R"({"ok":false})"},
      {"menu.is_checked", R"({"ok":false})"},
      {"menu.is_checked.not_check", err(kNotACheckItem)},
      {"menu.set_accelerator", R"({"ok":null})"},
      {"menu.set_accelerator.bad", err(kBadAccelerator)},
      {"menu.set_icon.not_icon", err(kNotAnIconItem)},
      {"menu.set_as_window_menu", R"({"ok":null})"},
      {"menu.set_as_app_window_submenu", R"({"ok":null})"},
      {"menu.set_as_app_help_submenu", R"({"ok":null})"},
      {"menu.popup", R"({"ok":null})"},
      {"menu.chosen", R"({"ok":"alpha"})"},
      {"tray.new.taken", err(kTrayIdTaken)},
      {"tray.get_by_id.program", R"({"ok":null})"},
      {"tray.set_title", R"({"ok":null})"},
      {"tray.set_tooltip", R"({"ok":null})"},
      {"tray.set_visible", R"({"ok":null})"},
      {"tray.set_icon", R"({"ok":null})"},
      {"tray.set_menu", R"({"ok":null})"},
      {"tray.set_icon_as_template", R"({"ok":null})"},
      {"tray.set_show_menu_on_left_click", R"({"ok":null})"},
      {"tray.set_temp_dir_path", err(kFolderNotPicked)},
      {"tray.remove_by_id", R"({"ok":true})"},
      {"tray.remove_by_id.again", R"({"ok":false})"},
      {"resources.close", R"({"ok":null})"},
      {"resources.close.again", err(kResourceNotFound)},
      {"autostart.enable", R"({"ok":null})"},
      {"autostart.is_enabled.on", R"({"ok":true})"},
      {"autostart.disable", R"({"ok":null})"},
      {"autostart.is_enabled.off", R"({"ok":false})"},
      {"dialog.message", R"({"ok":true})"},
      {"dialog.ask", R"({"ok":true})"},
      {"dialog.confirm", R"({"ok":false})"},
      {"dialog.message.bad_kind", err(kBadDialogKind)},
      {"dialog.open", Json::object({{"ok", Json((picked / "notes.txt").string())}}).dump()},
      {"dialog.save", Json::object({{"ok", Json((picked / "saved.txt").string())}}).dump()},
      {"dialog.open.folder", Json::object({{"ok", Json(picked.string())}}).dump()},
      {"fs.exists", R"({"ok":true})"},
      {"fs.exists.not_picked", err(kPathNotPicked)},
      {"fs.read_text_file", R"({"ok":"first line\nsecond line\n"})"},
      {"fs.read_text_file.not_picked", err(kPathNotPicked)},
      {"fs.read_text_file.link_outside", err(kPathNotPicked)},
      {"fs.read_file", R"({"ok":23})"},
      {"fs.read_dir", R"({"ok":["notes.txt","outside-link"]})"},
      {"fs.mkdir", R"({"ok":null})"},
      {"fs.mkdir.not_picked", err(kPathNotPicked)},
      {"fs.read_text_file_lines", R"({"ok":["first line","second line"]})"},
      {"fs.read_text_file_lines_next", R"({"ok":{"done":false,"value":"first line"}})"},
      {"fs.lines.close", R"({"ok":{"done":true}})"},
      {"image.size", R"({"ok":{"width":2,"height":1}})"},
      {"image.rgba", R"({"ok":[255,0,0,255,0,0,255,255]})"},
      {"image.from_bytes", R"({"ok":{"width":1,"height":1}})"},
      {"image.from_bytes.not_image", err(kImageNotDecodable)},
      {"image.from_path.not_picked", err(kPathNotPicked)},
      {"menu.set_icon", R"({"ok":null})"},
      {"menu.set_icon.unknown", err(kUnknownImage)},
      {"tray.set_temp_dir_path.picked", R"({"ok":null})"},
      {"tray.set_icon.image", R"({"ok":null})"},
      {"image.close", R"({"ok":null})"},
      {"path.resolve_directory",
       Json::object({{"ok", Json((home() / ".local/share/com.dayweaver.desktop").string())}})
           .dump()},
      {"path.resolve_directory.unknown", err(kUnknownBaseDirectory)},
      {"path.join", R"({"ok":"a/c"})"},
      {"path.resolve", R"({"ok":"/a/b"})"},
      {"path.normalize", R"({"ok":"/a/c"})"},
      {"path.dirname", R"({"ok":"/x"})"},
      {"path.basename", R"({"ok":"y"})"},
      {"path.extname", R"({"ok":"txt"})"},
      {"path.is_absolute", R"({"ok":false})"},
      {"updater.check", err(kUpdatesOff)},
      {"updater.download", err(kUpdatesOff)},
      {"updater.install", err(kUpdatesOff)},
      {"updater.download_and_install", err(kUpdatesOff)},
      {"global_shortcut.register", R"({"ok":null})"},
      {"global_shortcut.register.again", err(kShortcutRegistered)},
      {"global_shortcut.register.program", err(kShortcutReserved)},
      {"global_shortcut.unregister.program", err(kShortcutReserved)},
      {"global_shortcut.pressed", R"({"ok":{"shortcut":"Ctrl+Alt+K","state":"Pressed"}})"},
      {"global_shortcut.unregister", R"({"ok":null})"},
      {"global_shortcut.unregister.again", err(kShortcutNotRegistered)},
      {"notification.is_permission_granted", R"({"ok":true})"},
      {"notification.request_permission", R"({"ok":"granted"})"},
      {"notification.permission_state", R"({"ok":"granted"})"},
      {"notification.check_permissions", R"({"ok":{"display":"granted"}})"},
      {"notification.notify", R"({"ok":41})"},
      {"notification.show", R"({"ok":42})"},
      {"notification.batch", R"({"ok":[43]})"},
      {"notification.notify.icon_path", err(kNotificationIconNotAName)},
      {"notification.cancel", R"({"ok":null})"},
      {"notification.remove_active", R"({"ok":null})"},
      {"notification.register_action_types", R"({"ok":null})"},
      {"notification.unlisten", R"({"ok":null})"},
      {"notification.list_channels", R"({"ok":[]})"},
      {"notification.create_channel", R"({"ok":null})"},
      {"notification.delete_channel", R"({"ok":null})"},
      {"shell.open.allowed", R"({"ok":null})"},
      {"shell.open.refused", err(kOpenRefused)},
      {"shell.open.nul", err(kOpenRefused)},
      {"shell.open.with", err(kOpenWithRefused)},
      {"acl.window.hide", err("Command window.hide not allowed by ACL")},
      {"acl.global_shortcut.is_registered",
       err("Command global_shortcut.is_registered not allowed by ACL")},
      {"acl.fs.write_file", err("Command fs.write_file not allowed by ACL")},
  };
  for (const auto& [name, want] : expected) EXPECT_EQ(answer(name), want) << name;

  // Answers that depend on the display: their shape and what this screen makes them.
  const Json monitors = ok("window.availableMonitors");
  ASSERT_EQ(monitors.as_array().size(), 1u) << monitors.dump();
  EXPECT_EQ(monitors.as_array()[0].find("size")->dump(), R"({"width":1600,"height":1000})");
  EXPECT_EQ(ok("window.primaryMonitor"), monitors.as_array()[0]);
  EXPECT_EQ(ok("window.currentMonitor"), monitors.as_array()[0]);
  EXPECT_EQ(ok("window.monitor_from_point.in"), monitors.as_array()[0]);
  EXPECT_TRUE(ok("window.cursorPosition").find("x") != nullptr);
  EXPECT_TRUE(ok("window.isFocused").is_bool());
  // Centred on the 1600 x 1000 screen; the window manager's frame lies around the inner area.
  const Json inner = ok("window.innerPosition");
  const Json outer = ok("window.outerPosition");
  EXPECT_EQ(outer.dump(), R"({"x":160,"y":100})");
  EXPECT_GE(inner.find("x")->as_int(), outer.find("x")->as_int()) << inner.dump();
  EXPECT_GT(inner.find("y")->as_int(), outer.find("y")->as_int()) << inner.dump();
  const Json outer_size = ok("window.outerSize");
  EXPECT_GT(outer_size.find("height")->as_int(), 800) << outer_size.dump();
  // The menu bar stands above the page.
  const Json positions = ok("menu.view_below_bar");
  EXPECT_GT(positions.as_array().at(1).find("y")->as_int(), 0) << positions.dump();
  EXPECT_EQ(answer("menu.set_as_app_menu"),
            Json::object({{"ok", ok("menu.new").as_array().at(5)}}).dump());
  const Json items = ok("menu.items");
  ASSERT_EQ(items.as_array().size(), 3u) << items.dump();
  EXPECT_EQ(items.as_array()[0].find("kind")->as_string(), "PredefinedMenuItem");
  EXPECT_EQ(items.as_array()[2].find("id")->as_string(), "check");
  EXPECT_EQ(ok("menu.get").find("id")->as_string(), "check");
  EXPECT_EQ(ok("menu.remove_at").find("kind")->as_string(), "PredefinedMenuItem");
  EXPECT_EQ(ok("menu.create_default").find("kind")->as_string(), "Menu");
  EXPECT_EQ(handle("tray.new", "id").as_string(), "second");
  EXPECT_EQ(ok("tray.get_by_id"), ok("tray.new"));
  // Notifications: the daemon got them; what is active follows the removal.
  std::vector<std::string> summaries;
  for (const auto& shown : daemon.shown()) summaries.push_back(shown.summary);
  EXPECT_EQ(summaries, (std::vector<std::string>{"dw-note", "dw-shown", "dw-batch"}));
  auto ids = [&](const std::string& name) {
    std::vector<int64_t> out;
    const Json list = ok(name);
    for (const Json& n : list.as_array()) out.push_back(n.find("id")->as_int());
    return out;
  };
  EXPECT_EQ(ids("notification.get_active"), (std::vector<int64_t>{41, 42, 43}));
  EXPECT_EQ(ids("notification.get_active.after_remove"), (std::vector<int64_t>{42, 43}));
  EXPECT_TRUE(ok("notification.get_pending").is_array());
  // Only the allowed target reached the default handler.
  // The handler writes its file after creating it: wait for the whole line.
  EXPECT_TRUE(
      eventually([&] { return read_file(opened) == "http://localhost:1420/dw-opened\n"; }, 10s))
      << read_file(opened);

  // Every allowed operation was called: those of the process service come after this count.
  std::vector<std::string> not_called;
  for (const std::string& name : main_window_operations()) {
    if (!operations.contains(name) && !name.starts_with("process.")) not_called.push_back(name);
  }
  EXPECT_TRUE(not_called.empty()) << ::testing::PrintToString(not_called);
  std::printf("page called %zu operations of %zu services before the restart\n", operations.size(),
              services.size());

  // Restarted: the old process ends as a requested exit, a new one with the same arguments
  // takes its place once the lock is free, and that one ends itself with code 7.
  EXPECT_EQ(program->wait(15s), 0);
  const std::string old_pid = "\"pid\": " + std::to_string(program->pid());
  std::string marker;
  EXPECT_TRUE(eventually(
      [&] {
        marker = exit_marker();
        return marker.find("\"exit_code\": 7") != std::string::npos;
      },
      60s))
      << marker << read_file(log_dir() / "dayweaver.log");
  EXPECT_NE(marker.find("\"status\": \"normal_exit\""), std::string::npos) << marker;
  EXPECT_NE(marker.find("\"detail\": \"exit_requested\""), std::string::npos) << marker;
  EXPECT_EQ(marker.find(old_pid), std::string::npos) << marker;
  EXPECT_TRUE(log_has("[shell-test] SECOND RUN"));
  std::printf("shell page test ran %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
}

}  // namespace
}  // namespace dw::desktop
