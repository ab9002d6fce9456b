#include "tracking/window_title.h"

#include <array>

#include "core/unicode_trim.h"

namespace dw {

namespace {

// Tried in this order; those written with \u2014 carry an em dash. Edge on Linux puts a
// zero-width space inside its name.
constexpr std::array<std::string_view, 13> kBrowserTitleSuffixes = {
    " - Google Chrome",
    " - Microsoft Edge",
    " - Mozilla Firefox",
    " - Brave Browser",
    " - Opera",
    " - Vivaldi",
    " - Arc",
    " \u2014 Mozilla Firefox",
    " \u2014 Google Chrome",
    " \u2014 Microsoft Edge",
    " - Chromium",
    " - Brave",
    " - Microsoft\u200b Edge",
};

}  // namespace

std::optional<std::string> clean_window_title(std::string_view title) {
  for (std::string_view suffix : kBrowserTitleSuffixes) {
    if (!title.ends_with(suffix)) continue;
    std::string_view rest = trim_unicode(title.substr(0, title.size() - suffix.size()));
    if (!rest.empty()) return std::string(rest);
  }
  std::string_view whole = trim_unicode(title);
  if (whole.empty()) return std::nullopt;
  return std::string(whole);
}

}  // namespace dw
