#pragma once
// The front application and its page title, read from the X display (EWMH) and /proc.

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/desktop_entries.h"
#include "platform/linux/page_address_helper.h"
#include "platform/linux/x11_probe.h"
#include "platform/platform.h"
#include "tracking/front_app_probe.h"

typedef struct _GAppInfoMonitor GAppInfoMonitor;

namespace dw::desktop {

// The application of an active window: named by its desktop entry when one matches, else by
// WM_CLASS, else by its program. None when no name is left.
std::optional<FrontApp> resolve_front_app(const ActiveWindow& window,
                                          const std::optional<std::string>& exe,
                                          const DesktopEntryIndex& entries);

// Reads the window on the caller's thread, each read within `bound`.
class X11FrontApps final : public FrontApps, public BrowserPages {
 public:
  // With `usable` false (a Wayland session) there is never a front application. Page addresses
  // come from `addresses` (none without it). Constructed on the main thread, where the changes
  // of the installed applications are told.
  X11FrontApps(X11Probe& probe, bool usable, PageAddressHelper* addresses = nullptr,
               std::chrono::milliseconds bound = kFrontAppTimeout);
  ~X11FrontApps() override;

  std::optional<FrontApp> front_app() override;
  bool front_app_any_thread() const override { return true; }
  Result<void> hide_app(std::string_view name, int32_t pid) override;
  // The title of the process's active window; browsers put the page's title there.
  std::optional<BrowserPage> browser_page(int32_t pid, std::string_view app_name) override;
  bool browser_page_any_thread() const override { return true; }
  // Through AT-SPI, in the helper process.
  std::optional<std::string> page_address(int32_t pid, std::string_view window_title,
                                          std::chrono::milliseconds within) override;

 private:
  X11Probe& probe_;
  const bool usable_;
  PageAddressHelper* addresses_;
  const std::chrono::milliseconds bound_;
  std::mutex index_mutex_;
  std::optional<DesktopEntryIndex> index_;
  std::atomic<bool> index_stale_{false};  // set on the main context, read by any reader
  GAppInfoMonitor* monitor_ = nullptr;
};

}  // namespace dw::desktop
