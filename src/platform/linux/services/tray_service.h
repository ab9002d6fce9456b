#pragma once
// Tray icons the page makes, beside the program's own "main": StatusNotifier items through the
// same AppIndicator path (with its legacy tray fallback). Such an item opens its menu on any
// click and reports no clicks of its own, so "menu on left click" changes nothing, and template
// images are a macOS matter. Main thread.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/services/image_pixels.h"
#include "platform/linux/services/operation.h"
#include "platform/linux/services/tray_icon_files.h"

typedef struct _AppIndicator AppIndicator;
typedef struct _GtkWidget GtkWidget;

namespace dw::desktop {

class MenusService;

struct TrayServiceParts {
  MenusService& menus;
  FindImage find_image;
  std::filesystem::path icon_dir;         // where icon files go unless the page names a folder
  std::vector<uint8_t> default_icon_png;  // an icon made without one shows this
  std::string reserved_id;                // the program's own icon: not the page's to take
  // Whether the user gave the page this folder (picked in a dialog of this run); asked about the
  // folder with its links resolved.
  std::function<bool(const std::filesystem::path&)> folder_was_picked;
};

class TrayService {
 public:
  explicit TrayService(TrayServiceParts parts);
  ~TrayService();
  TrayService(const TrayService&) = delete;
  TrayService& operator=(const TrayService&) = delete;

  void add_to(OperationTable& table);
  bool close(uint32_t rid);
  // The menu `menu_rid` is gone: icons that showed it show an empty menu.
  void menu_closed(uint32_t menu_rid);

 private:
  struct Icon {
    uint32_t rid = 0;
    std::string id;
    AppIndicator* indicator = nullptr;
    GtkWidget* menu = nullptr;
    std::optional<uint32_t> menu_rid;
    std::optional<TrayIconFiles> files;
    std::string tooltip;
  };

  Result<Json> create(const CommandArgs& args);
  Result<Icon*> icon(const CommandArgs& args);
  Result<std::vector<uint8_t>> icon_png(const std::optional<uint32_t>& image) const;
  Result<void> show_icon(Icon& icon, std::vector<uint8_t> png);
  Result<void> set_folder(Icon& icon, const std::optional<std::string>& path);
  void show_files(Icon& icon);
  Result<void> set_menu(Icon& icon, std::optional<uint32_t> menu_rid);
  Icon* find_id(std::string_view id);

  TrayServiceParts parts_;
  std::map<uint32_t, Icon> icons_;
};

}  // namespace dw::desktop
