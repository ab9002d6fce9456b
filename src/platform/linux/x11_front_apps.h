#pragma once
// The front application and its page title, read from the X display (EWMH) and /proc.

#include <optional>
#include <string>

#include "platform/linux/desktop_entries.h"
#include "platform/linux/page_address_helper.h"
#include "platform/linux/x11_probe.h"
#include "platform/platform.h"

typedef struct _GAppInfoMonitor GAppInfoMonitor;

namespace dw::desktop {

// The application of an active window: named by its desktop entry when one matches, else by
// WM_CLASS, else by its program. None when no name is left.
std::optional<FrontApp> resolve_front_app(const ActiveWindow& window,
                                          const std::optional<std::string>& exe,
                                          const DesktopEntryIndex& entries);

class X11FrontApps final : public FrontApps, public BrowserPages {
 public:
  // With `usable` false (a Wayland session) there is never a front application. Page addresses
  // come from `addresses` (none without it).
  X11FrontApps(X11Probe& probe, bool usable, PageAddressHelper* addresses = nullptr);
  ~X11FrontApps() override;

  std::optional<FrontApp> front_app() override;
  Result<void> hide_app(std::string_view name, int32_t pid) override;
  // The title of the process's active window; browsers put the page's title there.
  std::optional<BrowserPage> browser_page(int32_t pid, std::string_view app_name) override;
  // Through AT-SPI, in the helper process.
  std::optional<std::string> page_address(int32_t pid, std::string_view window_title,
                                          std::chrono::milliseconds within) override;

 private:
  const DesktopEntryIndex& entries();

  X11Probe& probe_;
  const bool usable_;
  PageAddressHelper* addresses_;
  std::optional<DesktopEntryIndex> index_;
  GAppInfoMonitor* monitor_ = nullptr;
};

}  // namespace dw::desktop
