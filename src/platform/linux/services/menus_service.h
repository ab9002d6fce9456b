#pragma once
// Menus the page builds: a model of menus and items by handle, shown as real GTK menus wherever
// the page puts them (a popup, the window's menu bar, a tray icon). One item may stand in several
// menus; a change to it shows in every one. A chosen item is sent to the page as the event
// "dw://menu" with its handle and id; the predefined items do their own work instead. Main thread.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/services/image_pixels.h"
#include "platform/linux/services/operation.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkPixbuf GdkPixbuf;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace dw::desktop {

class EventsService;
class GtkMainWindow;
class WindowsService;

enum class MenuKind { kMenu, kSubmenu, kItem, kCheck, kIcon, kPredefined };

struct MenuServiceParts {
  GtkMainWindow& window;
  const WindowsService& windows;
  EventsService& events;
  FindImage find_image;
  std::function<void()> quit;  // the predefined "quit" item
};

class MenusService {
 public:
  explicit MenusService(MenuServiceParts parts);
  ~MenusService();
  MenusService(const MenusService&) = delete;
  MenusService& operator=(const MenusService&) = delete;

  void add_to(OperationTable& table);

  // A new GTK menu showing the menu `rid` (a menu or submenu), kept up to date while it lives;
  // the caller owns it. Null when `rid` is no menu.
  GtkWidget* realize_menu(uint32_t rid);
  bool is_menu(uint32_t rid) const;
  // Called with the handle of a menu that is closed, so holders of its GTK menu can let go.
  void on_menu_closed(std::function<void(uint32_t rid)> callback) {
    menu_closed_ = std::move(callback);
  }
  bool close(uint32_t rid);

 private:
  struct Node {
    uint32_t rid = 0;
    MenuKind kind = MenuKind::kItem;
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false;
    unsigned accel_key = 0;
    unsigned accel_mods = 0;
    std::string predefined;
    GdkPixbuf* icon = nullptr;
    std::vector<uint32_t> children;
    std::vector<GtkWidget*> items;   // its menu items, wherever shown
    std::vector<GtkWidget*> shells;  // the GTK menus (or menu bars) that show its children
  };

  Result<Json> create(const CommandArgs& args);
  Result<Node*> create_node(MenuKind kind, const Json& options);
  Result<Json> create_default();
  Result<Json> add_items(const CommandArgs& args, std::optional<size_t> position);
  Result<Json> remove(const CommandArgs& args);
  Result<Json> remove_at(const CommandArgs& args);
  Result<Json> popup(const CommandArgs& args);
  Result<Json> set_as_window_menu(const CommandArgs& args);
  Result<Json> set_accelerator(const CommandArgs& args);
  Result<Json> set_icon(const CommandArgs& args);

  Result<Node*> node(const CommandArgs& args, const char* key = "rid");
  Result<Node*> menu_node(const CommandArgs& args);
  Result<Node*> item_node(const CommandArgs& args);
  Node* find(uint32_t rid);
  const Node* find(uint32_t rid) const;
  bool contains(const Node& menu, uint32_t rid) const;
  const Node* find_by_id(const Node& menu, std::string_view id) const;
  static Json handle_json(const Node& node);

  GtkWidget* realize_item(Node& node);
  void fill(GtkWidget* shell, Node& menu);
  void refill(Node& menu);
  void track(GtkWidget* widget, uint32_t rid, bool shell);
  GtkAccelGroup* accel_group();
  void apply_to_items(Node& node, const std::function<void(GtkWidget*)>& apply);
  void activated(GtkWidget* item);
  void run_predefined(const std::string& which);

  static void on_activate(GtkWidget* item, void* self);
  static void on_destroy(GtkWidget* widget, void* self);

  MenuServiceParts parts_;
  std::map<uint32_t, Node> nodes_;
  std::optional<uint32_t> window_menu_;
  GtkAccelGroup* accel_group_ = nullptr;
  bool syncing_ = false;
  std::function<void(uint32_t)> menu_closed_;
};

}  // namespace dw::desktop
