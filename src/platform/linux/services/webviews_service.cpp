#include "platform/linux/services/webviews_service.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/linux/main_window.h"
#include "platform/linux/services/windows_service.h"

namespace dw::desktop {

namespace {

// The view of the main window: web views carry their window's label.
Result<GtkWidget*> view_of(const WindowsService& windows, GtkMainWindow& window,
                           const CommandArgs& args) {
  DW_TRY(GtkWidget * toplevel, windows.window_of(args));
  (void)toplevel;
  return window.page_view();
}

void on_inspector_closed(WebKitWebInspector*, gpointer open) { *static_cast<bool*>(open) = false; }

}  // namespace

void WebviewsService::add_to(OperationTable& table) {
  add_operations(
      table, "webview",
      {
          {"list", on_main_thread([this](const CommandArgs&) -> Result<Json> {
             Json views = Json::array();
             if (window_.page_view() != nullptr) {
               const Json label(window_.settings().label);
               views.push_back(Json::object({{"label", label}, {"windowLabel", label}}));
             }
             return views;
           })},
          {"position", on_main_thread([this](const CommandArgs& args) -> Result<Json> {
             DW_TRY(GtkWidget * view, view_of(windows_, window_, args));
             int x = 0;
             int y = 0;
             gtk_widget_translate_coordinates(view, gtk_widget_get_toplevel(view), 0, 0, &x, &y);
             const int scale = gtk_widget_get_scale_factor(view);
             return point_json(x * scale, y * scale);
           })},
          {"size", on_main_thread([this](const CommandArgs& args) -> Result<Json> {
             DW_TRY(GtkWidget * view, view_of(windows_, window_, args));
             const int scale = gtk_widget_get_scale_factor(view);
             return size_json(gtk_widget_get_allocated_width(view) * scale,
                              gtk_widget_get_allocated_height(view) * scale);
           })},
          {"toggle_devtools", on_main_thread([this](const CommandArgs& args) -> Result<Json> {
             DW_TRY(GtkWidget * view, view_of(windows_, window_, args));
             WebKitWebView* web = WEBKIT_WEB_VIEW(view);
             webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(web), TRUE);
             WebKitWebInspector* inspector = webkit_web_view_get_inspector(web);
             if (devtools_open_) {
               webkit_web_inspector_close(inspector);
               devtools_open_ = false;
             } else {
               g_signal_handlers_disconnect_by_func(
                   inspector, reinterpret_cast<gpointer>(&on_inspector_closed), &devtools_open_);
               g_signal_connect(inspector, "closed", G_CALLBACK(on_inspector_closed),
                                &devtools_open_);
               webkit_web_inspector_show(inspector);
               devtools_open_ = true;
             }
             return Json();
           })},
      });
}

}  // namespace dw::desktop
