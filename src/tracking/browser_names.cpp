#include "tracking/browser_names.h"

#include <algorithm>
#include <array>

#include "core/ascii_lower.h"
#include "core/unicode_lower.h"

namespace dw {

namespace {

constexpr std::array<std::string_view, 11> kBrowserNames = {
    "chrome",  "msedge", "firefox",       "brave",         "safari",         "opera",
    "vivaldi", "arc",    "google chrome", "brave browser", "microsoft edge",
};

// Program file names, desktop entry ids (without ".desktop", Flatpak ids included) and window
// classes of the browsers' Linux packages, lower-cased.
constexpr std::array<std::string_view, 33> kLinuxBrowserIds = {
    "chromium",
    "chromium-browser",
    "org.chromium.chromium",
    "chrome",
    "google-chrome",
    "google-chrome-stable",
    "google-chrome-beta",
    "google-chrome-unstable",
    "com.google.chrome",
    "firefox",
    "firefox-esr",
    "firefox-bin",
    "org.mozilla.firefox",
    "brave",
    "brave-browser",
    "brave-browser-stable",
    "brave-browser-beta",
    "com.brave.browser",
    "msedge",
    "microsoft-edge",
    "microsoft-edge-stable",
    "microsoft-edge-beta",
    "microsoft-edge-dev",
    "com.microsoft.edge",
    "vivaldi",
    "vivaldi-bin",
    "vivaldi-stable",
    "vivaldi-snapshot",
    "com.vivaldi.vivaldi",
    "opera",
    "opera-beta",
    "opera-developer",
    "com.opera.opera",
};

bool is_linux_browser_id(std::string_view id) {
  const std::string lower = ascii_lower(id);
  return std::find(kLinuxBrowserIds.begin(), kLinuxBrowserIds.end(), lower) !=
         kLinuxBrowserIds.end();
}

std::string_view file_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_browser_name(std::string_view lower_name) {
  return std::find(kBrowserNames.begin(), kBrowserNames.end(), lower_name) != kBrowserNames.end();
}

bool is_browser_app(std::string_view name, const std::optional<std::string>& exe_path,
                    const std::optional<std::string>& desktop_id,
                    const std::optional<std::string>& window_class) {
  if (is_browser_name(unicode_lower(name))) return true;
  if (exe_path) {
    std::string_view program = file_name(*exe_path);
    // A program replaced by an update while it runs.
    if (program.ends_with(" (deleted)")) program.remove_suffix(10);
    if (is_linux_browser_id(program)) return true;
  }
  if (desktop_id) {
    std::string_view id = *desktop_id;
    if (id.ends_with(".desktop")) id.remove_suffix(8);
    if (is_linux_browser_id(id)) return true;
  }
  return window_class && is_linux_browser_id(*window_class);
}

}  // namespace dw
