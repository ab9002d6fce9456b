#pragma once
// Every service the page can reach through the shell, built together once the main window and
// its bridge exist, and their operations as one table for the bridge. Building them touches no
// toolkit object; their operations do, on the main thread.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

#include "config/app_context.h"
#include "platform/linux/services/application_service.h"
#include "platform/linux/services/autostart_service.h"
#include "platform/linux/services/dialogs_service.h"
#include "platform/linux/services/events_service.h"
#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/global_shortcut_service.h"
#include "platform/linux/services/image_service.h"
#include "platform/linux/services/menus_service.h"
#include "platform/linux/services/notifications_service.h"
#include "platform/linux/services/operation.h"
#include "platform/linux/services/path_service.h"
#include "platform/linux/services/picked_paths.h"
#include "platform/linux/services/process_service.h"
#include "platform/linux/services/resources_service.h"
#include "platform/linux/services/shell_service.h"
#include "platform/linux/services/tray_service.h"
#include "platform/linux/services/updater_service.h"
#include "platform/linux/services/webviews_service.h"
#include "platform/linux/services/windows_service.h"
#include "platform/platform.h"

namespace dw::desktop {

class GtkMainWindow;
class KeybinderShortcuts;
class LibnotifyNotifications;

struct ShellServiceParts {
  const AppContext& context;
  GtkMainWindow& window;
  DeliverEvent deliver_event;  // to the main window's page
  std::function<void(std::optional<int32_t>)> request_exit;
  KeybinderShortcuts& shortcuts;
  Autostart& autostart;
  Opener& opener;
  LibnotifyNotifications& notifications;
  std::filesystem::path icon_dir;  // tray icon files
  BaseDirectories directories;     // what the paths service resolves
  desktop::UpdaterSettings updater;
};

class ShellServices {
 public:
  explicit ShellServices(ShellServiceParts parts);
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  OperationTable operations();

 private:
  Result<RgbaImage> find_image(uint32_t rid);

  PickedPaths picked_;
  FileAccessService files_;
  ImageService images_;
  PathService paths_;
  UpdaterService updater_;
  EventsService events_;
  WindowsService windows_;
  WebviewsService webviews_;
  ApplicationService application_;
  MenusService menus_;
  TrayService tray_;
  AutostartService autostart_;
  DialogsService dialogs_;
  GlobalShortcutService global_shortcut_;
  NotificationsService notifications_;
  ProcessService process_;
  ShellService shell_;
  ResourcesService resources_;
};

}  // namespace dw::desktop
