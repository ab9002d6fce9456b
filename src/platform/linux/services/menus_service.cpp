#include "platform/linux/services/menus_service.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <array>

#include "platform/linux/accelerator.h"
#include "platform/linux/main_window.h"
#include "platform/linux/services/events_service.h"
#include "platform/linux/services/resource_ids.h"
#include "platform/linux/services/service_errors.h"
#include "platform/linux/services/windows_service.h"

namespace dw::desktop {

namespace {

constexpr const char* kItemKey = "dw-menu-item";    // the node a menu item shows
constexpr const char* kShellKey = "dw-menu-shell";  // the node whose children a GTK menu shows
constexpr const char* kLabelKey = "dw-menu-label";
constexpr const char* kImageKey = "dw-menu-image";
constexpr int kIconSize = 16;

constexpr std::array<std::pair<std::string_view, MenuKind>, 6> kKinds = {{
    {"Menu", MenuKind::kMenu},
    {"Submenu", MenuKind::kSubmenu},
    {"MenuItem", MenuKind::kItem},
    {"CheckMenuItem", MenuKind::kCheck},
    {"IconMenuItem", MenuKind::kIcon},
    {"PredefinedMenuItem", MenuKind::kPredefined},
}};

// The predefined items that do something on Linux, with their default text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> kPredefined = {{
    {"separator", ""},
    {"undo", "Undo"},
    {"redo", "Redo"},
    {"cut", "Cut"},
    {"copy", "Copy"},
    {"paste", "Paste"},
    {"select_all", "Select All"},
    {"minimize", "Minimize"},
    {"maximize", "Maximize"},
    {"fullscreen", "Toggle Full Screen"},
    {"hide", "Hide"},
    {"close_window", "Close Window"},
    {"quit", "Quit"},
}};

std::string_view kind_name(MenuKind kind) {
  for (const auto& [name, k] : kKinds) {
    if (k == kind) return name;
  }
  return "";
}

bool is_container(MenuKind kind) { return kind == MenuKind::kMenu || kind == MenuKind::kSubmenu; }

uint32_t node_of(GtkWidget* widget, const char* key) {
  return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(widget), key));
}

Result<std::pair<unsigned, unsigned>> parse_accelerator(std::string_view text) {
  auto gtk = gtk_accelerator_text(text);
  if (!gtk.ok()) return service_error(kBadAccelerator);
  guint key = 0;
  GdkModifierType mods{};
  gtk_accelerator_parse(gtk->c_str(), &key, &mods);
  if (key == 0) return service_error(kBadAccelerator);
  return std::pair<unsigned, unsigned>{key, static_cast<unsigned>(mods)};
}

gboolean destroy_later(gpointer widget) {
  gtk_widget_destroy(GTK_WIDGET(widget));
  return G_SOURCE_REMOVE;
}

// A popup is let go once it closed, after the chosen item has been activated.
void on_popup_closed(GtkMenuShell* menu, gpointer) { g_idle_add(destroy_later, menu); }

}  // namespace

MenusService::MenusService(MenuServiceParts parts) : parts_(std::move(parts)) {}

MenusService::~MenusService() {
  for (auto& [rid, n] : nodes_) {
    for (GtkWidget* w : n.items) g_signal_handlers_disconnect_by_data(w, this);
    for (GtkWidget* w : n.shells) g_signal_handlers_disconnect_by_data(w, this);
    if (n.icon != nullptr) g_object_unref(n.icon);
  }
  if (accel_group_ != nullptr) g_object_unref(accel_group_);
}

MenusService::Node* MenusService::find(uint32_t rid) {
  auto it = nodes_.find(rid);
  return it != nodes_.end() ? &it->second : nullptr;
}

const MenusService::Node* MenusService::find(uint32_t rid) const {
  auto it = nodes_.find(rid);
  return it != nodes_.end() ? &it->second : nullptr;
}

bool MenusService::is_menu(uint32_t rid) const {
  const Node* n = find(rid);
  return n != nullptr && n->kind == MenuKind::kMenu;
}

Result<MenusService::Node*> MenusService::node(const CommandArgs& args, const char* key) {
  DW_TRY(uint32_t rid, args.get<uint32_t>(key));
  Node* n = find(rid);
  if (n == nullptr) return service_error(kMenuNotFound);
  return n;
}

Result<MenusService::Node*> MenusService::menu_node(const CommandArgs& args) {
  DW_TRY(Node * n, node(args));
  if (!is_container(n->kind)) return service_error(kNotAMenu);
  return n;
}

Result<MenusService::Node*> MenusService::item_node(const CommandArgs& args) {
  DW_TRY(Node * n, node(args));
  if (n->kind == MenuKind::kMenu) return service_error(kNotAnItem);
  return n;
}

Json MenusService::handle_json(const Node& n) {
  return Json::object({{"rid", n.rid}, {"id", n.id}, {"kind", kind_name(n.kind)}});
}

bool MenusService::contains(const Node& menu, uint32_t rid) const {
  if (menu.rid == rid) return true;
  for (uint32_t child : menu.children) {
    const Node* c = find(child);
    if (c != nullptr && is_container(c->kind) && contains(*c, rid)) return true;
  }
  return false;
}

const MenusService::Node* MenusService::find_by_id(const Node& menu, std::string_view id) const {
  for (uint32_t child : menu.children) {
    const Node* c = find(child);
    if (c == nullptr) continue;
    if (c->id == id) return c;
    if (is_container(c->kind)) {
      if (const Node* below = find_by_id(*c, id)) return below;
    }
  }
  return nullptr;
}

Result<MenusService::Node*> MenusService::create_node(MenuKind kind, const Json& options) {
  const CommandArgs args("menu.new", options);
  Node n;
  n.rid = next_resource_id();
  n.kind = kind;
  DW_TRY(auto id, args.get_optional<std::string>("id"));
  n.id = id.value_or(std::to_string(n.rid));
  DW_TRY(auto text, args.get_optional<std::string>("text"));
  DW_TRY(auto enabled, args.get_optional<bool>("enabled"));
  n.enabled = enabled.value_or(true);
  if (kind == MenuKind::kPredefined) {
    DW_TRY(std::string which, args.get<std::string>("item"));
    auto it = std::find_if(kPredefined.begin(), kPredefined.end(),
                           [&](const auto& p) { return p.first == which; });
    if (it == kPredefined.end()) return service_error(kUnknownPredefined);
    n.predefined = which;
    n.text = text.value_or(std::string(it->second));
  } else {
    n.text = text.value_or("");
  }
  if (kind == MenuKind::kCheck) {
    DW_TRY(auto checked, args.get_optional<bool>("checked"));
    n.checked = checked.value_or(false);
  }
  DW_TRY(auto accelerator, args.get_optional<std::string>("accelerator"));
  if (accelerator && kind != MenuKind::kMenu) {
    DW_TRY(auto accel, parse_accelerator(*accelerator));
    n.accel_key = accel.first;
    n.accel_mods = accel.second;
  }
  if (kind == MenuKind::kIcon) {
    DW_TRY(auto icon, args.get_optional<uint32_t>("icon"));
    if (icon) {
      DW_TRY(RgbaImage pixels, parts_.find_image(*icon));
      GdkPixbuf* full = pixbuf_of(pixels);
      if (full == nullptr) return service_error(kBadImage);
      n.icon = gdk_pixbuf_scale_simple(full, kIconSize, kIconSize, GDK_INTERP_BILINEAR);
      g_object_unref(full);
    }
  }
  if (is_container(kind)) {
    DW_TRY(auto items, args.get_optional<std::vector<uint32_t>>("items"));
    for (uint32_t child : items.value_or(std::vector<uint32_t>{})) {
      const Node* c = find(child);
      if (c == nullptr) return service_error(kMenuNotFound);
      if (c->kind == MenuKind::kMenu) return service_error(kNotAnItem);
      n.children.push_back(child);
    }
  }
  const uint32_t rid = n.rid;
  return &nodes_.emplace(rid, std::move(n)).first->second;
}

Result<Json> MenusService::create(const CommandArgs& args) {
  DW_TRY(std::string kind_text, args.get<std::string>("kind"));
  auto it = std::find_if(kKinds.begin(), kKinds.end(),
                         [&](const auto& k) { return k.first == kind_text; });
  if (it == kKinds.end()) return service_error(kUnknownMenuKind);
  DW_TRY(Node * n, create_node(it->second, args.raw()));
  return handle_json(*n);
}

Result<Json> MenusService::create_default() {
  auto make = [this](MenuKind kind, Json options) { return create_node(kind, options); };
  auto predefined = [&](std::string_view which) -> uint32_t {
    auto made = make(MenuKind::kPredefined, Json::object({{"item", Json(which)}}));
    return made.ok() ? (*made)->rid : 0;
  };
  auto submenu = [&](std::string_view text, std::initializer_list<std::string_view> items) {
    Json rids = Json::array();
    for (std::string_view which : items) rids.push_back(Json(predefined(which)));
    auto made =
        make(MenuKind::kSubmenu, Json::object({{"text", Json(text)}, {"items", std::move(rids)}}));
    return made.ok() ? (*made)->rid : 0;
  };
  Json top = Json::array({
      Json(submenu("File", {"close_window", "quit"})),
      Json(submenu("Edit", {"undo", "redo", "separator", "cut", "copy", "paste", "select_all"})),
      Json(submenu("Window", {"minimize", "maximize", "fullscreen"})),
  });
  DW_TRY(Node * menu, make(MenuKind::kMenu, Json::object({{"items", std::move(top)}})));
  return handle_json(*menu);
}

Result<Json> MenusService::add_items(const CommandArgs& args, std::optional<size_t> position) {
  DW_TRY(Node * menu, menu_node(args));
  DW_TRY(std::vector<uint32_t> items, args.get<std::vector<uint32_t>>("items"));
  for (uint32_t rid : items) {
    const Node* item = find(rid);
    if (item == nullptr) return service_error(kMenuNotFound);
    if (item->kind == MenuKind::kMenu) return service_error(kNotAnItem);
    if (is_container(item->kind) && contains(*item, menu->rid)) {
      return service_error(kMenuCycle);
    }
  }
  size_t at = menu->children.size();
  if (position) {
    if (*position > menu->children.size()) return service_error(kPositionPastEnd);
    at = *position;
  }
  menu->children.insert(menu->children.begin() + static_cast<std::ptrdiff_t>(at), items.begin(),
                        items.end());
  refill(*menu);
  return Json();
}

Result<Json> MenusService::remove(const CommandArgs& args) {
  DW_TRY(Node * menu, menu_node(args));
  DW_TRY(uint32_t item, args.get<uint32_t>("item"));
  auto it = std::find(menu->children.begin(), menu->children.end(), item);
  if (it == menu->children.end()) return service_error(kNotInMenu);
  menu->children.erase(it);
  refill(*menu);
  return Json();
}

Result<Json> MenusService::remove_at(const CommandArgs& args) {
  DW_TRY(Node * menu, menu_node(args));
  DW_TRY(uint32_t position, args.get<uint32_t>("position"));
  if (position >= menu->children.size()) return Json();
  const uint32_t rid = menu->children[position];
  menu->children.erase(menu->children.begin() + position);
  refill(*menu);
  const Node* removed = find(rid);
  return removed != nullptr ? handle_json(*removed) : Json();
}

Result<Json> MenusService::popup(const CommandArgs& args) {
  DW_TRY(Node * menu, menu_node(args));
  DW_TRY(GtkWidget * toplevel, parts_.windows.window_of(args));
  GdkWindow* gdk = gtk_widget_get_window(toplevel);
  if (!gtk_widget_get_visible(toplevel) || gdk == nullptr) {
    return service_error(kWindowNotShown);
  }
  DW_TRY(auto at, args.get_optional<Json>("at"));
  GdkRectangle rect{0, 0, 1, 1};
  if (at) {
    // Where the page saw it: logical pixels from the page's top left corner.
    const CommandArgs point("menu.popup", *at);
    DW_TRY(double x, point.get<double>("x"));
    DW_TRY(double y, point.get<double>("y"));
    GtkWidget* view = parts_.window.page_view();
    gtk_widget_translate_coordinates(view != nullptr ? view : toplevel, toplevel,
                                     static_cast<int>(x), static_cast<int>(y), &rect.x, &rect.y);
  } else {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(toplevel));
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer != nullptr) gdk_window_get_device_position(gdk, pointer, &rect.x, &rect.y, nullptr);
  }
  GtkWidget* shown = realize_menu(menu->rid);
  gtk_menu_attach_to_widget(GTK_MENU(shown), toplevel, nullptr);
  g_signal_connect(shown, "deactivate", G_CALLBACK(on_popup_closed), nullptr);
  gtk_menu_popup_at_rect(GTK_MENU(shown), gdk, &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, nullptr);
  return Json();
}

Result<Json> MenusService::set_as_window_menu(const CommandArgs& args) {
  DW_TRY(Node * menu, node(args));
  if (menu->kind != MenuKind::kMenu) return service_error(kNotAMenu);
  DW_TRY(GtkWidget * toplevel, parts_.windows.window_of(args));
  (void)toplevel;
  Json previous;
  if (window_menu_) {
    if (const Node* old = find(*window_menu_)) previous = handle_json(*old);
  }
  GtkWidget* bar = gtk_menu_bar_new();
  track(bar, menu->rid, true);
  fill(bar, *menu);
  window_menu_ = menu->rid;
  parts_.window.set_menu_bar(bar);
  return previous;
}

Result<Json> MenusService::set_accelerator(const CommandArgs& args) {
  DW_TRY(Node * n, item_node(args));
  if (n->kind == MenuKind::kSubmenu) return service_error(kNotAnItem);
  DW_TRY(auto text, args.get_optional<std::string>("accelerator"));
  std::pair<unsigned, unsigned> accel{0, 0};
  if (text) {
    DW_TRY(accel, parse_accelerator(*text));
  }
  const unsigned old_key = n->accel_key;
  const unsigned old_mods = n->accel_mods;
  n->accel_key = accel.first;
  n->accel_mods = accel.second;
  apply_to_items(*n, [&](GtkWidget* item) {
    if (old_key != 0) {
      gtk_widget_remove_accelerator(item, accel_group(), old_key,
                                    static_cast<GdkModifierType>(old_mods));
    }
    if (accel.first != 0) {
      gtk_widget_add_accelerator(item, "activate", accel_group(), accel.first,
                                 static_cast<GdkModifierType>(accel.second), GTK_ACCEL_VISIBLE);
    }
    if (auto* label = g_object_get_data(G_OBJECT(item), kLabelKey)) {
      gtk_accel_label_refetch(GTK_ACCEL_LABEL(label));
    }
  });
  return Json();
}

Result<Json> MenusService::set_icon(const CommandArgs& args) {
  DW_TRY(Node * n, node(args));
  if (n->kind != MenuKind::kIcon) return service_error(kNotAnIconItem);
  DW_TRY(auto icon, args.get_optional<uint32_t>("icon"));
  GdkPixbuf* scaled = nullptr;
  if (icon) {
    DW_TRY(RgbaImage pixels, parts_.find_image(*icon));
    GdkPixbuf* full = pixbuf_of(pixels);
    if (full == nullptr) return service_error(kBadImage);
    scaled = gdk_pixbuf_scale_simple(full, kIconSize, kIconSize, GDK_INTERP_BILINEAR);
    g_object_unref(full);
  }
  if (n->icon != nullptr) g_object_unref(n->icon);
  n->icon = scaled;
  apply_to_items(*n, [&](GtkWidget* item) {
    if (auto* image = g_object_get_data(G_OBJECT(item), kImageKey)) {
      if (scaled != nullptr) {
        gtk_image_set_from_pixbuf(GTK_IMAGE(image), scaled);
      } else {
        gtk_image_clear(GTK_IMAGE(image));
      }
    }
  });
  return Json();
}

GtkAccelGroup* MenusService::accel_group() {
  if (accel_group_ == nullptr) {
    // Keys of the items work while the window has the focus, as menu bar keys do.
    accel_group_ = gtk_accel_group_new();
    if (GtkWidget* window = parts_.window.gtk_window()) {
      gtk_window_add_accel_group(GTK_WINDOW(window), accel_group_);
    }
  }
  return accel_group_;
}

void MenusService::apply_to_items(Node& n, const std::function<void(GtkWidget*)>& apply) {
  const std::vector<GtkWidget*> items = n.items;
  for (GtkWidget* item : items) apply(item);
}

GtkWidget* MenusService::realize_item(Node& n) {
  GtkWidget* item = nullptr;
  if (n.kind == MenuKind::kPredefined && n.predefined == "separator") {
    item = gtk_separator_menu_item_new();
  } else {
    item = n.kind == MenuKind::kCheck ? gtk_check_menu_item_new() : gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    if (n.kind == MenuKind::kIcon) {
      GtkWidget* image = n.icon != nullptr ? gtk_image_new_from_pixbuf(n.icon) : gtk_image_new();
      gtk_box_pack_start(GTK_BOX(box), image, FALSE, FALSE, 0);
      g_object_set_data(G_OBJECT(item), kImageKey, image);
    }
    GtkWidget* label = gtk_accel_label_new(n.text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    g_object_set_data(G_OBJECT(item), kLabelKey, label);
    if (n.kind == MenuKind::kCheck) {
      syncing_ = true;
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), n.checked);
      syncing_ = false;
    }
    if (n.kind == MenuKind::kSubmenu) {
      GtkWidget* submenu = gtk_menu_new();
      track(submenu, n.rid, true);
      fill(submenu, n);
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
    } else {
      g_signal_connect(item, "activate", G_CALLBACK(&MenusService::on_activate), this);
    }
    if (n.accel_key != 0) {
      gtk_widget_add_accelerator(item, "activate", accel_group(), n.accel_key,
                                 static_cast<GdkModifierType>(n.accel_mods), GTK_ACCEL_VISIBLE);
    }
  }
  gtk_widget_set_sensitive(item, n.enabled);
  track(item, n.rid, false);
  gtk_widget_show_all(item);
  return item;
}

void MenusService::fill(GtkWidget* shell, Node& menu) {
  for (uint32_t rid : menu.children) {
    if (Node* child = find(rid)) gtk_menu_shell_append(GTK_MENU_SHELL(shell), realize_item(*child));
  }
}

void MenusService::refill(Node& menu) {
  const std::vector<GtkWidget*> shells = menu.shells;
  for (GtkWidget* shell : shells) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    for (GList* c = children; c != nullptr; c = c->next) gtk_widget_destroy(GTK_WIDGET(c->data));
    g_list_free(children);
    fill(shell, menu);
  }
}

GtkWidget* MenusService::realize_menu(uint32_t rid) {
  Node* menu = find(rid);
  if (menu == nullptr || !is_container(menu->kind)) return nullptr;
  GtkWidget* shell = gtk_menu_new();
  track(shell, rid, true);
  fill(shell, *menu);
  gtk_widget_show_all(shell);
  return shell;
}

void MenusService::track(GtkWidget* widget, uint32_t rid, bool shell) {
  Node* n = find(rid);
  if (n == nullptr) return;
  (shell ? n->shells : n->items).push_back(widget);
  g_object_set_data(G_OBJECT(widget), shell ? kShellKey : kItemKey, GUINT_TO_POINTER(rid));
  g_signal_connect(widget, "destroy", G_CALLBACK(&MenusService::on_destroy), this);
}

void MenusService::on_destroy(GtkWidget* widget, void* data) {
  auto* self = static_cast<MenusService*>(data);
  for (const char* key : {kItemKey, kShellKey}) {
    const uint32_t rid = node_of(widget, key);
    Node* n = rid != 0 ? self->find(rid) : nullptr;
    if (n == nullptr) continue;
    auto& list = key == kItemKey ? n->items : n->shells;
    list.erase(std::remove(list.begin(), list.end(), widget), list.end());
  }
}

void MenusService::on_activate(GtkWidget* item, void* data) {
  static_cast<MenusService*>(data)->activated(item);
}

void MenusService::activated(GtkWidget* item) {
  if (syncing_) return;
  Node* n = find(node_of(item, kItemKey));
  if (n == nullptr) return;
  if (n->kind == MenuKind::kCheck) {
    n->checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item));
    syncing_ = true;
    apply_to_items(*n, [&](GtkWidget* other) {
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(other), n->checked);
    });
    syncing_ = false;
  }
  if (n->kind == MenuKind::kPredefined) {
    run_predefined(n->predefined);
    return;
  }
  (void)parts_.events.deliver(kMenuEvent, Json::object({{"rid", n->rid}, {"id", n->id}}));
}

void MenusService::run_predefined(const std::string& which) {
  GtkWidget* window = parts_.window.gtk_window();
  GtkWidget* view = parts_.window.page_view();
  if (which == "quit") {
    if (parts_.quit) parts_.quit();
    return;
  }
  if (window == nullptr || view == nullptr) return;
  static constexpr std::array<std::pair<std::string_view, const char*>, 6> kEditing = {{
      {"undo", WEBKIT_EDITING_COMMAND_UNDO},
      {"redo", WEBKIT_EDITING_COMMAND_REDO},
      {"cut", WEBKIT_EDITING_COMMAND_CUT},
      {"copy", WEBKIT_EDITING_COMMAND_COPY},
      {"paste", WEBKIT_EDITING_COMMAND_PASTE},
      {"select_all", WEBKIT_EDITING_COMMAND_SELECT_ALL},
  }};
  for (const auto& [name, command] : kEditing) {
    if (which == name) {
      webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), command);
      return;
    }
  }
  GdkWindow* gdk = gtk_widget_get_window(window);
  const GdkWindowState state = gdk != nullptr ? gdk_window_get_state(gdk) : GdkWindowState{};
  if (which == "minimize") {
    gtk_window_iconify(GTK_WINDOW(window));
  } else if (which == "maximize") {
    if (state & GDK_WINDOW_STATE_MAXIMIZED) {
      gtk_window_unmaximize(GTK_WINDOW(window));
    } else {
      gtk_window_maximize(GTK_WINDOW(window));
    }
  } else if (which == "fullscreen") {
    if (state & GDK_WINDOW_STATE_FULLSCREEN) {
      gtk_window_unfullscreen(GTK_WINDOW(window));
    } else {
      gtk_window_fullscreen(GTK_WINDOW(window));
    }
  } else if (which == "hide") {
    (void)parts_.window.hide_window(parts_.window.settings().label);
  } else if (which == "close_window") {
    // As the window's close button: the window goes to the tray.
    gtk_window_close(GTK_WINDOW(window));
  }
}

bool MenusService::close(uint32_t rid) {
  Node* n = find(rid);
  if (n == nullptr) return false;
  for (auto& [other_rid, other] : nodes_) {
    auto& kids = other.children;
    if (std::find(kids.begin(), kids.end(), rid) == kids.end()) continue;
    kids.erase(std::remove(kids.begin(), kids.end(), rid), kids.end());
    refill(other);
  }
  if (window_menu_ == rid) {
    window_menu_.reset();
    parts_.window.set_menu_bar(nullptr);
  }
  if (menu_closed_) menu_closed_(rid);
  // What is still shown of it (a popup) goes with it.
  std::vector<GtkWidget*> widgets = n->items;
  widgets.insert(widgets.end(), n->shells.begin(), n->shells.end());
  for (GtkWidget* w : widgets) {
    g_signal_handlers_disconnect_by_data(w, this);
    if (!gtk_widget_get_parent(w) || GTK_IS_MENU(w)) gtk_widget_destroy(w);
  }
  if (n->icon != nullptr) g_object_unref(n->icon);
  nodes_.erase(rid);
  return true;
}

void MenusService::add_to(OperationTable& table) {
  auto with = [this](Result<Json> (MenusService::*method)(const CommandArgs&)) {
    return on_main_thread([this, method](const CommandArgs& a) { return (this->*method)(a); });
  };
  auto read_item = [this](std::function<Json(const Node&)> read) {
    return on_main_thread([this, read](const CommandArgs& a) -> Result<Json> {
      DW_TRY(Node * n, item_node(a));
      return read(*n);
    });
  };
  auto nothing_on_linux = on_main_thread([this](const CommandArgs& a) -> Result<Json> {
    DW_TRY(Node * n, menu_node(a));
    (void)n;
    return Json();
  });
  add_operations(
      table, "menu",
      {
          {"new", with(&MenusService::create)},
          {"create_default",
           on_main_thread([this](const CommandArgs&) { return create_default(); })},
          {"append",
           on_main_thread([this](const CommandArgs& a) { return add_items(a, std::nullopt); })},
          {"prepend", on_main_thread([this](const CommandArgs& a) { return add_items(a, 0); })},
          {"insert", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(uint32_t position, a.get<uint32_t>("position"));
             return add_items(a, position);
           })},
          {"remove", with(&MenusService::remove)},
          {"remove_at", with(&MenusService::remove_at)},
          {"items", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * menu, menu_node(a));
             Json out = Json::array();
             for (uint32_t rid : menu->children) {
               if (const Node* c = find(rid)) out.push_back(handle_json(*c));
             }
             return out;
           })},
          {"get", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * menu, menu_node(a));
             DW_TRY(std::string id, a.get<std::string>("id"));
             const Node* found = find_by_id(*menu, id);
             return found != nullptr ? handle_json(*found) : Json();
           })},
          {"popup", with(&MenusService::popup)},
          // Linux has no menu of the application apart from its windows: the window's menu bar.
          {"set_as_app_menu", with(&MenusService::set_as_window_menu)},
          {"set_as_window_menu", with(&MenusService::set_as_window_menu)},
          {"set_as_app_window_submenu", nothing_on_linux},
          {"set_as_app_help_submenu", nothing_on_linux},
          {"text", read_item([](const Node& n) { return Json(n.text); })},
          {"set_text", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * n, item_node(a));
             DW_TRY(std::string text, a.get<std::string>("text"));
             n->text = text;
             apply_to_items(*n, [&](GtkWidget* item) {
               if (auto* label = g_object_get_data(G_OBJECT(item), kLabelKey)) {
                 gtk_label_set_text(GTK_LABEL(label), text.c_str());
               }
             });
             return Json();
           })},
          {"is_enabled", read_item([](const Node& n) { return Json(n.enabled); })},
          {"set_enabled", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * n, item_node(a));
             DW_TRY(bool enabled, a.get<bool>("enabled"));
             n->enabled = enabled;
             apply_to_items(*n, [&](GtkWidget* item) { gtk_widget_set_sensitive(item, enabled); });
             return Json();
           })},
          {"is_checked", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * n, node(a));
             if (n->kind != MenuKind::kCheck) return service_error(kNotACheckItem);
             return Json(n->checked);
           })},
          {"set_checked", on_main_thread([this](const CommandArgs& a) -> Result<Json> {
             DW_TRY(Node * n, node(a));
             if (n->kind != MenuKind::kCheck) return service_error(kNotACheckItem);
             DW_TRY(bool checked, a.get<bool>("checked"));
             n->checked = checked;
             syncing_ = true;
             apply_to_items(*n, [&](GtkWidget* item) {
               gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), checked);
             });
             syncing_ = false;
             return Json();
           })},
          {"set_accelerator", with(&MenusService::set_accelerator)},
          {"set_icon", with(&MenusService::set_icon)},
      });
}

}  // namespace dw::desktop
