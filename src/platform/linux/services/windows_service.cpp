#include "platform/linux/services/windows_service.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/linux/main_window.h"
#include "platform/linux/services/service_errors.h"

namespace dw::desktop {

namespace {

GdkWindowState window_state(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  return gdk != nullptr ? gdk_window_get_state(gdk) : static_cast<GdkWindowState>(0);
}

GdkRectangle frame_of(GtkWidget* window) {
  GdkRectangle rect{};
  if (GdkWindow* gdk = gtk_widget_get_window(window)) {
    gdk_window_get_frame_extents(gdk, &rect);
  } else {
    gtk_window_get_position(GTK_WINDOW(window), &rect.x, &rect.y);
    gtk_window_get_size(GTK_WINDOW(window), &rect.width, &rect.height);
  }
  return rect;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

Json rect_json(const GdkRectangle& r, int scale) {
  return Json::object({{"position", point_json(r.x * scale, r.y * scale)},
                       {"size", size_json(r.width * scale, r.height * scale)}});
}

bool contains(const GdkRectangle& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

}  // namespace

Json point_json(int x, int y) { return Json::object({{"x", x}, {"y", y}}); }

Json size_json(int width, int height) {
  return Json::object({{"width", width}, {"height", height}});
}

Json monitor_json(GdkMonitor* monitor) {
  if (monitor == nullptr) return Json();
  const int scale = gdk_monitor_get_scale_factor(monitor);
  GdkRectangle geometry{};
  GdkRectangle work{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  Json out = Json::object();
  out.add("name", model != nullptr ? Json(model) : Json());
  out.add("position", point_json(geometry.x * scale, geometry.y * scale));
  out.add("size", size_json(geometry.width * scale, geometry.height * scale));
  out.add("workArea", rect_json(work, scale));
  out.add("scaleFactor", scale);
  return out;
}

Result<GtkWidget*> WindowsService::window_of(const CommandArgs& args) const {
  DW_TRY(auto label, args.get_optional<std::string>("label"));
  GtkWidget* window = window_.gtk_window();
  if (window == nullptr || (label && *label != window_.settings().label)) {
    return service_error(kWindowNotFound);
  }
  return window;
}

void WindowsService::add_to(OperationTable& table) {
  // A query of the named window.
  auto query = [this](std::function<Json(GtkWidget*)> read) {
    return on_main_thread([this, read](const CommandArgs& args) -> Result<Json> {
      DW_TRY(GtkWidget * window, window_of(args));
      return read(window);
    });
  };
  auto state_is = [query](GdkWindowState bit) {
    return query([bit](GtkWidget* w) { return Json((window_state(w) & bit) != 0); });
  };
  const MainWindowSettings& settings = window_.settings();

  add_operations(
      table, "window",
      {
          {"list", on_main_thread([this](const CommandArgs&) -> Result<Json> {
             Json labels = Json::array();
             if (window_.gtk_window() != nullptr) labels.push_back(Json(window_.settings().label));
             return labels;
           })},
          {"scale_factor",
           query([](GtkWidget* w) { return Json(gtk_widget_get_scale_factor(w)); })},
          {"inner_position", query([](GtkWidget* w) {
             const int scale = gtk_widget_get_scale_factor(w);
             int x = 0;
             int y = 0;
             if (GdkWindow* gdk = gtk_widget_get_window(w)) {
               gdk_window_get_origin(gdk, &x, &y);
             } else {
               gtk_window_get_position(GTK_WINDOW(w), &x, &y);
             }
             return point_json(x * scale, y * scale);
           })},
          {"outer_position", query([](GtkWidget* w) {
             const int scale = gtk_widget_get_scale_factor(w);
             const GdkRectangle frame = frame_of(w);
             return point_json(frame.x * scale, frame.y * scale);
           })},
          {"inner_size", query([](GtkWidget* w) {
             const int scale = gtk_widget_get_scale_factor(w);
             int width = 0;
             int height = 0;
             gtk_window_get_size(GTK_WINDOW(w), &width, &height);
             return size_json(width * scale, height * scale);
           })},
          {"outer_size", query([](GtkWidget* w) {
             const int scale = gtk_widget_get_scale_factor(w);
             const GdkRectangle frame = frame_of(w);
             return size_json(frame.width * scale, frame.height * scale);
           })},
          {"is_fullscreen", state_is(GDK_WINDOW_STATE_FULLSCREEN)},
          {"is_minimized", state_is(GDK_WINDOW_STATE_ICONIFIED)},
          {"is_maximized", state_is(GDK_WINDOW_STATE_MAXIMIZED)},
          {"is_always_on_top", state_is(GDK_WINDOW_STATE_ABOVE)},
          {"is_focused",
           query([](GtkWidget* w) { return Json(gtk_window_is_active(GTK_WINDOW(w)) != 0); })},
          {"is_decorated",
           query([](GtkWidget* w) { return Json(gtk_window_get_decorated(GTK_WINDOW(w)) != 0); })},
          {"is_resizable",
           query([](GtkWidget* w) { return Json(gtk_window_get_resizable(GTK_WINDOW(w)) != 0); })},
          {"is_maximizable", query([&settings](GtkWidget* w) {
             return Json(settings.maximizable && gtk_window_get_resizable(GTK_WINDOW(w)) != 0);
           })},
          {"is_minimizable", query([&settings](GtkWidget*) { return Json(settings.minimizable); })},
          {"is_closable",
           query([](GtkWidget* w) { return Json(gtk_window_get_deletable(GTK_WINDOW(w)) != 0); })},
          {"is_visible", query([](GtkWidget* w) { return Json(gtk_widget_get_visible(w) != 0); })},
          {"is_enabled",
           query([](GtkWidget* w) { return Json(gtk_widget_get_sensitive(w) != 0); })},
          {"title", query([](GtkWidget* w) {
             const char* title = gtk_window_get_title(GTK_WINDOW(w));
             return Json(title != nullptr ? title : "");
           })},
          {"theme", query([](GtkWidget* w) {
             GtkSettings* gtk = gtk_widget_get_settings(w);
             gboolean prefer_dark = FALSE;
             gchar* theme = nullptr;
             g_object_get(gtk, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                          &theme, nullptr);
             const bool dark = prefer_dark ||
                               (theme != nullptr && lower(theme).find("dark") != std::string::npos);
             g_free(theme);
             return Json(dark ? "dark" : "light");
           })},
          {"current_monitor", query([](GtkWidget* w) {
             GdkWindow* gdk = gtk_widget_get_window(w);
             GdkDisplay* display = gtk_widget_get_display(w);
             return monitor_json(gdk != nullptr ? gdk_display_get_monitor_at_window(display, gdk)
                                                : gdk_display_get_primary_monitor(display));
           })},
          {"primary_monitor", on_main_thread([](const CommandArgs&) -> Result<Json> {
             GdkDisplay* display = gdk_display_get_default();
             GdkMonitor* primary = gdk_display_get_primary_monitor(display);
             // Some X servers name no primary monitor: the first one stands in.
             if (primary == nullptr) primary = gdk_display_get_monitor(display, 0);
             return monitor_json(primary);
           })},
          {"monitor_from_point", on_main_thread([](const CommandArgs& args) -> Result<Json> {
             DW_TRY(double x, args.get<double>("x"));
             DW_TRY(double y, args.get<double>("y"));
             GdkDisplay* display = gdk_display_get_default();
             for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
               GdkMonitor* monitor = gdk_display_get_monitor(display, i);
               const int scale = gdk_monitor_get_scale_factor(monitor);
               GdkRectangle r{};
               gdk_monitor_get_geometry(monitor, &r);
               if (contains(r, static_cast<int>(x / scale), static_cast<int>(y / scale))) {
                 return monitor_json(monitor);
               }
             }
             return Json();
           })},
          {"available_monitors", on_main_thread([](const CommandArgs&) -> Result<Json> {
             GdkDisplay* display = gdk_display_get_default();
             Json out = Json::array();
             for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
               out.push_back(monitor_json(gdk_display_get_monitor(display, i)));
             }
             return out;
           })},
          {"cursor_position", on_main_thread([](const CommandArgs&) -> Result<Json> {
             GdkDisplay* display = gdk_display_get_default();
             GdkSeat* seat = gdk_display_get_default_seat(display);
             GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
             if (pointer == nullptr) return service_error(kNoPointer);
             int x = 0;
             int y = 0;
             gdk_device_get_position(pointer, nullptr, &x, &y);
             GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
             const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
             return point_json(x * scale, y * scale);
           })},
          {"toggle_maximize_on_drag",
           on_main_thread([this](const CommandArgs& args) -> Result<Json> {
             DW_TRY(GtkWidget * w, window_of(args));
             if (!window_.settings().maximizable || !gtk_window_get_resizable(GTK_WINDOW(w))) {
               return Json();
             }
             if (window_state(w) & GDK_WINDOW_STATE_MAXIMIZED) {
               gtk_window_unmaximize(GTK_WINDOW(w));
             } else {
               gtk_window_maximize(GTK_WINDOW(w));
             }
             return Json();
           })},
      });
}

}  // namespace dw::desktop
