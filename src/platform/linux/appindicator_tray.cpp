#include "platform/linux/appindicator_tray.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <fstream>
#include <optional>

#include "platform/linux/main_queue.h"
#include "platform/linux/symbolic_icon.h"

namespace dw::desktop {

namespace {

constexpr const char* kIconName = "dayweaver-tray";
constexpr const char* kItemIdKey = "dw-item-id";

bool write_file(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

constexpr int kBusTimeoutMs = 500;

// The StatusNotifier watcher runs and says that a host (a panel that shows items) is registered.
bool status_notifier_host() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
      "org.freedesktop.DBus.Properties", "Get",
      g_variant_new("(ss)", "org.kde.StatusNotifierWatcher", "IsStatusNotifierHostRegistered"),
      G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kBusTimeoutMs, nullptr, nullptr);
  g_object_unref(bus);
  if (reply == nullptr) return false;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  const bool registered =
      g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
  g_variant_unref(value);
  g_variant_unref(reply);
  return registered;
}

// A legacy (XEmbed) system tray owns the screen's tray selection.
bool legacy_system_tray() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = gdk_x11_display_get_xdisplay(display);
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, name.c_str(), False)) != 0;
}

// The icon's name in `dir` for the tray host to look up, or absent. A template image is shown as
// a symbolic icon, which the panel draws in its own colour.
std::optional<std::string> write_icon(const std::filesystem::path& dir, const TraySpec& spec) {
  if (spec.icon_png.empty() || dir.empty()) return std::nullopt;
  if (spec.icon_as_template) {
    if (auto svg = template_png_to_symbolic_svg(spec.icon_png)) {
      const std::string name = std::string(kIconName) + "-symbolic";
      if (write_file(dir / (name + ".svg"), *svg)) return name;
    }
  }
  const std::string_view png(reinterpret_cast<const char*>(spec.icon_png.data()),
                             spec.icon_png.size());
  if (!write_file(dir / (std::string(kIconName) + ".png"), png)) return std::nullopt;
  return std::string(kIconName);
}

}  // namespace

AppIndicatorTray::AppIndicatorTray(MainQueue& main, std::filesystem::path icon_dir)
    : main_(main), icon_dir_(std::move(icon_dir)) {}

Result<void> AppIndicatorTray::build_tray(TraySpec spec) {
  if (!main_.on_main_thread()) return make_error("the tray is built on the main thread");
  if (indicator_ != nullptr) return make_error("the tray icon exists already");

  GtkWidget* menu = gtk_menu_new();
  std::set<std::string, std::less<>> ids;
  for (const TrayMenuItem& item : spec.items) {
    GtkWidget* widget = gtk_menu_item_new_with_label(item.text.c_str());
    gtk_widget_set_sensitive(widget, item.enabled);
    g_object_set_data_full(G_OBJECT(widget), kItemIdKey, g_strdup(item.id.c_str()), g_free);
    g_signal_connect(widget, "activate", G_CALLBACK(&AppIndicatorTray::on_activate), this);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
    items_[item.id] = widget;
    ids.insert(item.id);
  }
  gtk_widget_show_all(menu);

  const std::optional<std::string> icon = write_icon(icon_dir_, spec);
  AppIndicator* indicator = app_indicator_new(spec.id.c_str(), icon ? icon->c_str() : "clock",
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (indicator == nullptr) {
    items_.clear();
    g_object_ref_sink(menu);
    g_object_unref(menu);
    return make_error("the tray icon could not be created");
  }
  if (icon) {
    app_indicator_set_icon_theme_path(indicator, icon_dir_.c_str());
    app_indicator_set_icon_full(indicator, icon->c_str(), spec.tooltip.c_str());
  }
  app_indicator_set_title(indicator, spec.tooltip.c_str());
  app_indicator_set_label(indicator, spec.title.c_str(), "");
  app_indicator_set_menu(indicator, GTK_MENU(menu));
  app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
  indicator_ = indicator;
  on_menu_item_ = std::move(spec.on_menu_item);

  std::lock_guard lock(mutex_);
  tray_id_ = spec.id;
  item_ids_ = std::move(ids);
  return ok();
}

void AppIndicatorTray::on_activate(GtkWidget* item, void* data) {
  auto* self = static_cast<AppIndicatorTray*>(data);
  const char* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
  if (id != nullptr && self->on_menu_item_) self->on_menu_item_(id);
}

bool AppIndicatorTray::tray_exists(std::string_view id) {
  std::lock_guard lock(mutex_);
  return !tray_id_.empty() && tray_id_ == id;
}

Result<void> AppIndicatorTray::set_tray_title(std::string_view id, std::string_view title) {
  if (!tray_exists(id)) return make_error("tray icon not found");
  return main_.run_or_post([this, title = std::string(title)] {
    app_indicator_set_label(indicator_, title.c_str(), "");
  });
}

Result<void> AppIndicatorTray::set_tray_item_text(std::string_view item_id, std::string_view text) {
  {
    std::lock_guard lock(mutex_);
    if (!item_ids_.contains(item_id)) return make_error("menu item not found");
  }
  return main_.run_or_post([this, id = std::string(item_id), text = std::string(text)] {
    auto it = items_.find(id);
    if (it != items_.end()) gtk_menu_item_set_label(GTK_MENU_ITEM(it->second), text.c_str());
  });
}

bool AppIndicatorTray::tray_host_present() {
  return status_notifier_host() || legacy_system_tray();
}

}  // namespace dw::desktop
