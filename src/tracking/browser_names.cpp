#include "tracking/browser_names.h"

#include <algorithm>
#include <array>

namespace dw {

namespace {

constexpr std::array<std::string_view, 11> kBrowserNames = {
    "chrome",  "msedge", "firefox",       "brave",         "safari",         "opera",
    "vivaldi", "arc",    "google chrome", "brave browser", "microsoft edge",
};

}  // namespace

bool is_browser_name(std::string_view lower_name) {
  return std::find(kBrowserNames.begin(), kBrowserNames.end(), lower_name) != kBrowserNames.end();
}

}  // namespace dw
