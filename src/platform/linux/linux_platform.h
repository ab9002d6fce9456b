#pragma once
// The desktop of a Linux X11 session, all facilities together.

#include <filesystem>
#include <memory>

#include "platform/linux/appindicator_tray.h"
#include "platform/linux/gtk_shell.h"
#include "platform/linux/keybinder_shortcuts.h"
#include "platform/linux/libnotify_notifications.h"
#include "platform/linux/main_queue.h"
#include "platform/linux/main_window.h"
#include "platform/linux/page_address_helper.h"
#include "platform/linux/single_instance.h"
#include "platform/linux/theme_icons.h"
#include "platform/linux/x11_accessibility.h"
#include "platform/linux/x11_front_apps.h"
#include "platform/linux/x11_idle_time.h"
#include "platform/linux/x11_probe.h"
#include "platform/linux/xdg_autostart.h"
#include "platform/linux/xdg_dirs.h"
#include "platform/linux/xdg_opener.h"
#include "platform/platform.h"

namespace dw::desktop {

class LinuxPlatform final : public Platform {
 public:
  // Constructed on the main thread. `instance` is this session's single-instance lock (may be
  // null); `runtime_dir` the private folder for the tray icon file (may be empty).
  LinuxPlatform(std::unique_ptr<SingleInstance> instance, std::filesystem::path runtime_dir);

  MainThread& main_thread() override { return main_; }
  Shell& shell() override { return shell_; }
  Windows& windows() override { return window_; }
  Tray& tray() override { return tray_; }
  GlobalShortcuts& shortcuts() override { return shortcuts_; }
  FrontApps& front_apps() override { return front_; }
  BrowserPages& browser_pages() override { return front_; }
  IdleTime& idle_time() override { return idle_; }
  Accessibility& accessibility() override { return accessibility_; }
  Notifications& notifications() override { return notifications_; }
  Autostart& autostart() override { return autostart_; }
  Opener& opener() override { return opener_; }
  AppIcons& app_icons() override { return icons_; }
  Paths& paths() override { return paths_; }

 private:
  std::unique_ptr<SingleInstance> instance_;
  const bool x11_session_;
  MainQueue main_;
  X11Probe probe_;
  PageAddressHelper page_addresses_;
  GtkMainWindow window_;
  AppIndicatorTray tray_;
  KeybinderShortcuts shortcuts_;
  X11FrontApps front_;
  X11IdleTime idle_;
  X11Accessibility accessibility_;
  LibnotifyNotifications notifications_;
  XdgAutostart autostart_;
  XdgOpener opener_;
  ThemeIcons icons_;
  XdgPaths paths_;
  GtkShell shell_;
};

}  // namespace dw::desktop
