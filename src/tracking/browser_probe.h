#pragma once
// The page in front in a web browser: its domain and its title, read through the desktop on the
// main thread, and the address through the desktop's accessibility interface where the window
// does not tell it; both within one bound.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "platform/platform.h"

namespace dw {

inline constexpr std::chrono::seconds kBrowserPageTimeout{2};

struct BrowserContext {
  std::optional<std::string> domain;      // lower-case host of the page's URL
  std::optional<std::string> page_title;  // trimmed, never empty
};

// What the tracker's filters let its log lines show of a page.
struct PageLogFilter {
  bool record_url = true;
  const std::vector<std::string>* blacklisted_domains = nullptr;
};

// Absent parts when the browser does not tell, or the main thread does not answer in time.
BrowserContext get_browser_context(Platform& platform, Clock& clock, std::string_view lower_name,
                                   int32_t pid, const PageLogFilter& shown);

}  // namespace dw
