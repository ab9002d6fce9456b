#pragma once
// The tray icon as a StatusNotifier item (Ayatana AppIndicator), which falls back to the legacy
// system tray where no StatusNotifier host runs. Such an item has no signal for a click on the
// icon itself: a click opens the menu, and on_icon_event is never called.

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/platform.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;

namespace dw::desktop {

class MainQueue;

class AppIndicatorTray final : public Tray {
 public:
  // The icon is written into `icon_dir` for the tray host to read.
  AppIndicatorTray(MainQueue& main, std::filesystem::path icon_dir);

  Result<void> build_tray(TraySpec spec) override;
  bool tray_exists(std::string_view id) override;
  Result<void> set_tray_title(std::string_view id, std::string_view title) override;
  Result<void> set_tray_item_text(std::string_view item_id, std::string_view text) override;
  // A StatusNotifier host on the session bus, or an owner of the X legacy tray selection.
  bool tray_host_present() override;

 private:
  static void on_activate(GtkWidget* item, void* self);

  MainQueue& main_;
  const std::filesystem::path icon_dir_;

  std::mutex mutex_;  // the names below; the GTK objects are touched on the main thread only
  std::string tray_id_;
  std::set<std::string, std::less<>> item_ids_;

  AppIndicator* indicator_ = nullptr;
  std::map<std::string, GtkWidget*, std::less<>> items_;
  std::function<void(std::string_view)> on_menu_item_;
};

}  // namespace dw::desktop
