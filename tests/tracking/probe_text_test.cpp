// What the probes make of the desktop's texts: app ids, browser names, window titles, domains,
// icon file names, and the page filters applied before an event is stored.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tracking/app_icons.h"
#include "tracking/app_identity.h"
#include "tracking/browser_names.h"
#include "tracking/extract_domain.h"
#include "tracking/log_values.h"
#include "tracking/page_filter.h"
#include "tracking/window_title.h"

namespace dw {
namespace {

using Opt = std::optional<std::string>;

TEST(AppIdentity, NameBecomesIdAndSample) {
  struct Case {
    const char* name;
    const char* id;
  };
  for (const Case& c : std::vector<Case>{
           {"Safari", "safari"},
           {"Google Chrome", "google_chrome"},
           {"Visual Studio Code", "visual_studio_code"},
           {" Lead", "_lead"},
           {"Tab\tName", "tab\tname"},  // only U+0020 becomes "_"
           {"ÉCRAN Ω", "écran_ω"},      // full Unicode lower-casing
       }) {
    EXPECT_EQ(app_id_from_name(c.name), c.id) << c.name;
  }

  FrontApp front{.name = " Lead",
                 .bundle_id = "org.lead",
                 .bundle_path = "/opt/lead",
                 .exe_path = "/opt/lead/bin",
                 .desktop_id = "lead.desktop",
                 .pid = 7,
                 .window_class = std::nullopt};
  auto sample = sample_from_front_app(front);
  ASSERT_TRUE(sample);
  EXPECT_EQ(sample->app_id, "_lead");
  EXPECT_EQ(sample->process_name, " Lead");  // kept as the desktop gives it
  EXPECT_EQ(sample->display_name, " Lead");
  EXPECT_EQ(sample->bundle_id, Opt("org.lead"));
  EXPECT_EQ(sample->desktop_id, Opt("lead.desktop"));
  EXPECT_FALSE(sample->icon_path);

  for (const char* blank : {"", "   ", "\u3000"}) {  // the last an ideographic space
    front.name = blank;
    EXPECT_FALSE(sample_from_front_app(front)) << blank;
  }
}

TEST(BrowserNames, OnlyExactLowerCasedNamesCount) {
  for (const char* name : {"safari", "google chrome", "microsoft edge", "arc", "chrome"}) {
    EXPECT_TRUE(is_browser_name(name)) << name;
  }
  for (const char* name : {"Safari", "firefox developer edition", "visual studio code", ""}) {
    EXPECT_FALSE(is_browser_name(name)) << name;
  }
}

TEST(BrowserNames, LinuxBrowsersByProgramDesktopIdOrWindowClass) {
  using S = std::optional<std::string>;
  struct Case {
    const char* name;  // the desktop entry's localised name, or what names the window
    S exe;
    S desktop_id;
    S window_class;
    bool browser;
  };
  for (const Case& c : std::vector<Case>{
           {"Chromium Web Browser", "/usr/lib/chromium/chromium", "chromium.desktop", "Chromium",
            true},
           {"Chromium 网页浏览器", std::nullopt, "chromium.desktop", std::nullopt, true},
           {"Firefox ESR", "/usr/lib/firefox-esr/firefox-esr", std::nullopt, std::nullopt, true},
           {"Navigator", std::nullopt, std::nullopt, "firefox-esr", true},
           {"Google Chrome", "/opt/google/chrome/chrome", "google-chrome.desktop", std::nullopt,
            true},
           {"Brave Web Browser", "/opt/brave.com/brave/brave", std::nullopt, std::nullopt, true},
           {"Brave", std::nullopt, "com.brave.Browser.desktop", std::nullopt, true},
           {"Microsoft Edge", std::nullopt, std::nullopt, "Microsoft-edge", true},
           {"Vivaldi", "/opt/vivaldi/vivaldi-bin", std::nullopt, std::nullopt, true},
           {"Opera", "/usr/lib/x86_64-linux-gnu/opera/opera (deleted)", std::nullopt, std::nullopt,
            true},
           {"Visual Studio Code", "/usr/share/code/code", "code.desktop", "Code", false},
           {"Thunderbird", "/usr/lib/thunderbird/thunderbird", "thunderbird.desktop", "thunderbird",
            false},
           {"XTerm", "/usr/bin/xterm", "debian-xterm.desktop", "XTerm", false},
           {"Chromium Helper", "/usr/lib/chromium/chromium-helper", std::nullopt, std::nullopt,
            false},
       }) {
    EXPECT_EQ(is_browser_app(c.name, c.exe, c.desktop_id, c.window_class), c.browser) << c.name;
  }
}

TEST(WindowTitle, OneBrowserSuffixIsDropped) {
  struct Case {
    const char* title;
    Opt cleaned;
  };
  for (const Case& c : std::vector<Case>{
           {"Inbox - Google Chrome", "Inbox"},
           {"Docs \u2014 Google Chrome", "Docs"},
           {"A - Arc - Google Chrome", "A - Arc"},
           {" - Arc", "- Arc"},  // the suffix would leave nothing
           {"  Plain page  ", "Plain page"},
           {"Page - google chrome", "Page - google chrome"},  // case-sensitive
           {"One - Chromium", "One"},
           {"Two \u2014 Mozilla Firefox", "Two"},
           {"Mozilla Firefox", "Mozilla Firefox"},  // a new tab: no suffix to drop
           {"News - Brave", "News"},
           {"Mail - Microsoft\u200b Edge", "Mail"},
           {"Start - Vivaldi", "Start"},
           {"   ", std::nullopt},
           {"", std::nullopt},
       }) {
    EXPECT_EQ(clean_window_title(c.title), c.cleaned) << c.title;
  }
}

TEST(ExtractDomain, HostOfUrlOrAddressText) {
  struct Case {
    const char* text;
    Opt domain;
  };
  for (const Case& c : std::vector<Case>{
           {"https://github.com/a/b", "github.com"},
           {"ftp://www.Shop.Test:8080/path?q=1", "shop.test"},
           {"ftp://WWW.shop.test/", "www.shop.test"},  // prefix test before lower-casing
           {"shop.test/path", "shop.test"},
           {"  docs.example.org#top ", "docs.example.org"},
           {"localhost:3000", "localhost"},
           {"ftp://LOCALHOST/", "localhost"},
           {"ftp://www./", ""},
           {"file:///Users/x/a.html", std::nullopt},
           {"about:blank", std::nullopt},
           {"chrome://settings", std::nullopt},
           {"ftp://[::1]:8080/", std::nullopt},
           {"https://user:pa.ss@host.test/", std::nullopt},  // cut at the first ':'
           {"", std::nullopt},
           {"   ", std::nullopt},
       }) {
    EXPECT_EQ(extract_domain(c.text), c.domain) << c.text;
  }
}

TEST(IconFileName, NonAlphanumericsBecomeUnderscores) {
  EXPECT_EQ(icon_file_name("google_chrome"), "google_chrome.png");
  EXPECT_EQ(icon_file_name("a.b/c"), "a_b_c.png");
  EXPECT_EQ(icon_file_name("my-app 2"), "my-app_2.png");
  EXPECT_EQ(icon_file_name("微信"), "微信.png");  // letters of other scripts stay
  EXPECT_EQ(icon_file_name("../x"), "___x.png");
  EXPECT_EQ(icon_file_name("a\xff"), "a_.png");
  // Ids that differ only where "_" goes share one file.
  EXPECT_EQ(icon_file_name("a.b"), icon_file_name("a/b"));
}

TEST(PageFilter, RecordUrlAndBlacklist) {
  const std::vector<std::string> blacklist = {"example.com", "Shop.test"};
  struct Case {
    const char* domain;
    Opt stored;
  };
  for (const Case& c : std::vector<Case>{
           {"example.com", std::nullopt},
           {"mail.example.com", std::nullopt},    // a sub-domain
           {"badexample.com", "badexample.com"},  // the letters alone do not count
           {"example.com.evil", "example.com.evil"},
           {"shop.test", "shop.test"},  // an entry with capitals never matches
       }) {
    FilteredPage page = filter_page(true, blacklist, std::string(c.domain), std::string("T"));
    EXPECT_EQ(page.domain, c.stored) << c.domain;
    EXPECT_EQ(page.title, Opt("T")) << "the title stays when the domain goes";
  }
  EXPECT_EQ(filter_page(false, blacklist, std::string("a.test"), std::string("T")), FilteredPage{});
}

TEST(LogValues, OptionalForm) {
  EXPECT_EQ(optional_for_log(Opt()), "None");
  EXPECT_EQ(optional_for_log(Opt("a \"b\"\n")), "Some(\"a \\\"b\\\"\\n\")");
  EXPECT_EQ(optional_for_log(std::optional<int64_t>(42)), "Some(42)");
}

}  // namespace
}  // namespace dw
