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

}  // namespace
}  // namespace dw::testing
