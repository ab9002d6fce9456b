// Debian's own browsers in front of the running program (run_session.sh provides Xvfb, openbox,
// a session bus and a temporary HOME; this test switches the accessibility bus on): each of two
// local pages, shown in turn in chromium and in firefox-esr, is recorded with its domain and
// its exact title, and every switch of page or browser starts a new event.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "session_support.h"
#include "support/temp_dir.h"

namespace dw::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path home() { return env("HOME"); }
fs::path db_file() { return home() / ".local/share/com.dayweaver.desktop/dayweaver.db"; }
fs::path log_file() { return home() / ".local/state/dayweaver/dayweaver.log"; }

bool on_path(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Two pages over HTTP on 127.0.0.1, until it goes out of scope.
class PageServer {
 public:
  PageServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        ::listen(socket_, 16) != 0 ||
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~PageServer() {
    stop_ = true;
    ::shutdown(socket_, SHUT_RDWR);
    ::close(socket_);
    if (thread_.joinable()) thread_.join();
  }
  int port() const { return port_; }

 private:
  void serve() {
    while (!stop_) {
      const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      char request[4096] = {};
      const ssize_t n = ::read(client, request, sizeof request - 1);
      const std::string first(request, n > 0 ? static_cast<size_t>(n) : 0);
      std::string title;
      if (first.starts_with("GET /one.html ")) title = "Page One";
      if (first.starts_with("GET /two.html ")) title = "Page Two";
      const std::string body =
          title.empty() ? "" : "<!doctype html><title>" + title + "</title><p>" + title + "</p>";
      const std::string reply =
          std::string(title.empty() ? "HTTP/1.1 404 Not Found" : "HTTP/1.1 200 OK") +
          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      (void)::write(client, reply.data(), reply.size());
      ::close(client);
    }
  }
  int socket_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Recorded {
  std::string app, domain, title, start, end;
};

std::vector<Recorded> browser_events() {
  std::vector<Recorded> out;
  for (auto& row :
       query_rows(db_file(),
                  "SELECT app_id, COALESCE(url_domain, '-'), COALESCE(page_title, '-'), "
                  "ts_start, ts_end FROM activity_events "
                  "WHERE app_id IN ('chromium_web_browser', 'firefox_esr') "
                  "ORDER BY ts_start, rowid")) {
    out.push_back({row[0], row[1], row[2], row[3], row[4]});
  }
  return out;
}

// The first event of that page in that browser, once it is recorded.
std::optional<Recorded> recorded(const std::string& app, const std::string& domain,
                                 const std::string& title) {
  for (const Recorded& e : browser_events()) {
    if (e.app == app && e.domain == domain && e.title == title) return e;
  }
  return std::nullopt;
}

class BrowserSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(env("DW_DESKTOP_PROGRAM").empty()) << "run through run_session.sh";
    for (const char* browser : {"chromium", "firefox-esr"}) {
      if (!on_path(browser)) GTEST_SKIP() << browser << " is not installed";
    }
    // The desktop's accessibility switch, as request_accessibility_permission sets it.
    ASSERT_EQ(std::system("gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus "
                          "--method org.freedesktop.DBus.Properties.Set org.a11y.Status "
                          "IsEnabled '<true>' >/dev/null"),
              0);
    // The browsers' own accessibility goes through the toolkit's bridge.
    for (char** e = environ; *e != nullptr; ++e) {
      if (!std::string_view(*e).starts_with("NO_AT_BRIDGE=")) browser_env_.push_back(*e);
    }
  }

  std::unique_ptr<Child> start(std::vector<std::string> argv) {
    return std::make_unique<Child>(std::move(argv), output_, &browser_env_);
  }
  // Types an address into the front browser's address bar, again when the page does not come
  // (a busy browser may take the keys before its address bar has the focus).
  void go_to(const std::string& url, const std::string& title) {
    for (int attempt = 0; attempt < 3; ++attempt) {
      // A bubble the browser opened by itself (its sign-in offer) may hold the keys.
      ASSERT_EQ(std::system("xdotool key --clearmodifiers Escape"), 0);
      std::this_thread::sleep_for(300ms);
      ASSERT_EQ(std::system("xdotool key --clearmodifiers ctrl+l"), 0);
      std::this_thread::sleep_for(500ms);
      ASSERT_EQ(std::system(("xdotool type --delay 20 '" + url + "'").c_str()), 0);
      ASSERT_EQ(std::system("xdotool key Return"), 0);
      if (eventually([&] { return screen_title_is(title); }, 15s)) return;
    }
  }
  static bool screen_title_is(const std::string& title) {
    return std::system(
               ("xdotool getactivewindow getwindowname 2>/dev/null | grep -q '^" + title + "'")
                   .c_str()) == 0;
  }
  // Waits for the page's event and reports how long it took.
  void expect_recorded(const std::string& app, const std::string& domain,
                       const std::string& title) {
    const auto since = std::chrono::steady_clock::now();
    const bool seen = eventually([&] { return recorded(app, domain, title).has_value(); }, 45s);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - since);
    std::printf("[ figures ] %s %s \"%s\" recorded after %lld ms\n", app.c_str(), domain.c_str(),
                title.c_str(), static_cast<long long>(took.count()));
    EXPECT_TRUE(seen) << app << " " << domain << " " << title << "\n" << describe();
  }
  std::string describe() {
    std::string text;
    for (const Recorded& e : browser_events()) {
      text += e.app + " " + e.domain + " \"" + e.title + "\" " + e.start + ".." + e.end + "\n";
    }
    return text + read_file(output_).substr(0, 4000);
  }

  std::vector<std::string> browser_env_;
  fs::path output_ = fs::path(env("DW_DESKTOP_WORK")) / "browsers.log";
};

TEST_F(BrowserSession, DebianBrowsersPagesAreRecordedWithDomainAndTitleAndSplit) {
  PageServer pages;
  ASSERT_GT(pages.port(), 0);
  const std::string port = std::to_string(pages.port());
  const std::string one = "http://127.0.0.1:" + port + "/one.html";
  const std::string two = "http://localhost:" + port + "/two.html";
  const fs::path work = env("DW_DESKTOP_WORK");

  Child program({env("DW_DESKTOP_PROGRAM")}, output_);
  ASSERT_TRUE(eventually(
      [] { return read_file(log_file()).find("应用生命周期: ready") != std::string::npos; }, 30s))
      << read_file(output_);

  {
    std::vector<std::string> argv = {"chromium",
                                     "--force-renderer-accessibility",
                                     "--user-data-dir=" + (work / "chromium").string(),
                                     "--no-first-run",
                                     "--no-default-browser-check",
                                     "--password-store=basic",
                                     "--disable-gpu"};
    if (::geteuid() == 0) argv.push_back("--no-sandbox");
    argv.push_back(one);
    auto chromium = start(argv);
    expect_recorded("chromium_web_browser", "127.0.0.1", "Page One");
    go_to(two, "Page Two");
    expect_recorded("chromium_web_browser", "localhost", "Page Two");
  }
  {
    fs::create_directories(work / "firefox");
    auto firefox =
        start({"firefox-esr", "--no-remote", "--profile", (work / "firefox").string(), one});
    expect_recorded("firefox_esr", "127.0.0.1", "Page One");
    go_to(two, "Page Two");
    expect_recorded("firefox_esr", "localhost", "Page Two");
  }

  // In this order, each its own event; a page is never recorded under the other's domain.
  auto c1 = recorded("chromium_web_browser", "127.0.0.1", "Page One");
  auto c2 = recorded("chromium_web_browser", "localhost", "Page Two");
  auto f1 = recorded("firefox_esr", "127.0.0.1", "Page One");
  auto f2 = recorded("firefox_esr", "localhost", "Page Two");
  ASSERT_TRUE(c1 && c2 && f1 && f2) << describe();
  EXPECT_LE(c1->end, c2->start);
  EXPECT_LE(c2->end, f1->start);
  EXPECT_LE(f1->end, f2->start);
  for (const Recorded& e : browser_events()) {
    EXPECT_FALSE(e.domain == "127.0.0.1" && e.title == "Page Two") << describe();
    EXPECT_FALSE(e.domain == "localhost" && e.title == "Page One") << describe();
  }
}

}  // namespace
}  // namespace dw::testing
