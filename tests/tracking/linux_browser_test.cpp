// Browsers as a Linux desktop names them: recognised by program, desktop entry or window class,
// their title without the browser's suffix, and the page's address through the accessibility
// interface where the window tells only the title.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop_fixture.h"

namespace dw::testing {
namespace {

using Lines = std::vector<std::string>;

class LinuxBrowserTest : public LoopTest {
 protected:
  void chromium() {
    FrontApp app;
    app.name = "Chromium Web Browser";
    app.exe_path = "/usr/lib/chromium/chromium";
    app.desktop_id = "chromium.desktop";
    app.window_class = "Chromium";
    app.pid = 51;
    desktop().set_front_app(app);
  }
  void firefox() {
    FrontApp app;
    app.name = "Firefox ESR";
    app.exe_path = "/usr/lib/firefox-esr/firefox-esr";
    app.desktop_id = "firefox-esr.desktop";
    app.pid = 52;
    desktop().set_front_app(app);
  }
  // What an X11 window tells: the title alone.
  void window(const std::string& title, std::optional<std::string> address) {
    desktop().set_browser_page(BrowserPage{std::nullopt, title});
    desktop().set_page_address(std::move(address));
  }
};

TEST_F(LinuxBrowserTest, DomainFromTheAccessibilityInterfaceAndTitleWithoutSuffix) {
  chromium();
  window("Page One - Chromium", "http://127.0.0.1:8765/one.html");
  start_tracking();  // 09:00:00
  advance(2);
  window("Page Two - Chromium", "http://localhost:8765/two.html");
  advance(2);  // 09:00:04 another page
  firefox();
  window("Page Two \u2014 Mozilla Firefox", "http://localhost:8765/two.html");
  advance(2);  // 09:00:06 another browser
  window("Page One \u2014 Mozilla Firefox", std::nullopt);
  advance(2);  // 09:00:08 the address is not told: the title alone
  advance(2);
  EXPECT_EQ(event_lines(), (Lines{
                               "chromium_web_browser 09:00:00..09:00:04 active 127.0.0.1 Page One",
                               "chromium_web_browser 09:00:04..09:00:06 active localhost Page Two",
                               "firefox_esr 09:00:06..09:00:08 active localhost Page Two",
                               "firefox_esr 09:00:08..09:00:10 active - Page One",
                           }));
}

// The probe's lines name what it uses on Linux: the X11 window and AT-SPI for the address.
TEST_F(LinuxBrowserTest, ProbeLinesNameTheMechanismsUsedOnLinux) {
  LogCapture log("info");
  chromium();
  window("Page One - Chromium", "http://127.0.0.1:8765/one.html");
  start_tracking();  // 09:00:00
  window("", std::nullopt);
  advance(60);  // nothing readable, and the once-a-minute line says so
  const std::vector<std::string> expected = {
      "INFO [dayweaver_lib::tracker] [trace] get_active_window_x11 enter",
      "INFO [dayweaver_lib::tracker] [trace] calling get_browser_context_x11 pid=51",
      "INFO [dayweaver_lib::url_extractor] [trace] get_browser_context_x11 enter "
      "app=chromium web browser pid=51 via_main=true",
      "INFO [dayweaver_lib::url_extractor] [trace] atspi_url has=true window_title has=true",
      "INFO [dayweaver_lib::url_extractor] X11 浏览器上下文: app=chromium web browser pid=51 "
      "source=atspi domain=Some(\"127.0.0.1\") title=Some(\"Page One\")",
      "INFO [dayweaver_lib::tracker] [trace] get_browser_context_x11 returned "
      "domain=Some(\"127.0.0.1\") title=Some(\"Page One\")",
      "INFO [dayweaver_lib::url_extractor] [trace] atspi_url has=false window_title has=true",
      "WARN [dayweaver_lib::url_extractor] X11 浏览器上下文: app=chromium web browser pid=51 "
      "source=atspi 仍未获取到域名/标题",
      "WARN [dayweaver_lib::tracker] 浏览器上下文采集为空: app_id=chromium_web_browser "
      "process_name=Chromium Web Browser。在 Linux 上，这通常表示浏览器窗口没有可读的标题，"
      "且浏览器未通过 AT-SPI 辅助技术接口提供页面地址。",
  };
  for (const std::string& line : expected) EXPECT_TRUE(log.has(line)) << line;
  for (const std::string& line : log.lines()) {
    for (const char* foreign : {"macOS", "macos", "AppleScript", "AX", "ax_", "辅助功能"}) {
      EXPECT_EQ(line.find(foreign), std::string::npos) << line;
    }
  }
}

}  // namespace
}  // namespace dw::testing
