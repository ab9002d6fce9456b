#include "platform/linux/main_window.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "platform/linux/command_bridge.h"
#include "platform/linux/main_queue.h"

namespace dw::desktop {

namespace {

GdkPixbuf* icon_pixbuf(const WindowIcon& icon) {
  if (icon.width <= 0 || icon.height <= 0 ||
      icon.rgba.size() != static_cast<size_t>(icon.width) * icon.height * 4) {
    return nullptr;
  }
  GBytes* bytes = g_bytes_new_static(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

// A recent server time lets the window manager tell a real request from focus stealing.
guint32 server_time(GtkWidget* window) {
  GdkWindow* gdk = gtk_widget_get_window(window);
  if (gdk == nullptr || !GDK_IS_X11_WINDOW(gdk)) return GDK_CURRENT_TIME;
  return gdk_x11_get_server_time(gdk);
}

}  // namespace

GtkMainWindow::GtkMainWindow(MainQueue& main, const MainWindowSettings& settings)
    : main_(main), settings_(settings), visible_(settings.visible) {}

void GtkMainWindow::create(GtkWidget* content, const WindowIcon& icon, CommandBridge& bridge,
                           std::function<void(const RunEvent&)> on_event) {
  bridge_ = &bridge;
  on_event_ = std::move(on_event);
  const MainWindowSettings& s = settings_;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  window_ = GTK_WIDGET(window);
  gtk_window_set_title(window, std::string(s.title).c_str());
  gtk_window_set_default_size(window, s.size.width, s.size.height);
  GdkGeometry geometry{};
  int hints = GDK_HINT_MIN_SIZE;
  geometry.min_width = s.min_size.width;
  geometry.min_height = s.min_size.height;
  if (s.max_size) {
    geometry.max_width = s.max_size->width;
    geometry.max_height = s.max_size->height;
    hints |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window, nullptr, &geometry, static_cast<GdkWindowHints>(hints));
  if (s.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(window, s.resizable);
  gtk_window_set_deletable(window, s.closable);
  gtk_window_set_decorated(window, s.decorations);
  gtk_window_set_accept_focus(window, s.focusable);
  gtk_window_set_focus_on_map(window, s.focused);
  gtk_window_set_skip_taskbar_hint(window, s.skip_taskbar);
  gtk_window_set_keep_above(window, s.always_on_top);
  gtk_window_set_keep_below(window, s.always_on_bottom);
  if (s.on_all_workspaces) gtk_window_stick(window);
  if (s.maximized) gtk_window_maximize(window);
  if (s.fullscreen) gtk_window_fullscreen(window);
  if (GdkPixbuf* pixbuf = icon_pixbuf(icon)) {
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }
  // A box, so that a menu bar set by the page can stand above the view.
  box_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  content_ = content;
  gtk_box_pack_end(GTK_BOX(box_), content, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), box_);
  gtk_widget_show(content);
  gtk_widget_show(box_);

  g_signal_connect(window, "delete-event", G_CALLBACK(&GtkMainWindow::on_delete), this);
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkMainWindow::on_destroy), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(&GtkMainWindow::on_configure), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(&GtkMainWindow::on_focus), this);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(&GtkMainWindow::on_focus), this);

  std::lock_guard lock(mutex_);
  exists_ = true;
}

void GtkMainWindow::show_at_start() {
  bool show = false;
  {
    std::lock_guard lock(mutex_);
    started_ = true;
    show = exists_ && visible_;
  }
  if (show && window_ != nullptr) gtk_window_present(GTK_WINDOW(window_));
}

Result<void> GtkMainWindow::act(std::string_view label, std::optional<bool> visible,
                                std::function<void(GtkWidget*)> gtk) {
  {
    std::lock_guard lock(mutex_);
    if (label != settings_.label || !exists_) return make_error("window not found");
    if (visible) visible_ = *visible;
    // Before the start the window is not on screen: only the wish counts.
    if (!started_) return ok();
  }
  return main_.run_or_post([this, gtk = std::move(gtk)] {
    if (window_ != nullptr) gtk(window_);
  });
}

bool GtkMainWindow::window_exists(std::string_view label) {
  std::lock_guard lock(mutex_);
  return label == settings_.label && exists_;
}

Result<void> GtkMainWindow::show_window(std::string_view label) {
  return act(label, true, [this](GtkWidget* window) {
    if (gtk_widget_get_visible(window)) return;
    // Back where it was hidden, not wherever the window manager would place a new window.
    if (hidden_at_) gtk_window_move(GTK_WINDOW(window), hidden_at_->first, hidden_at_->second);
    gtk_widget_show(window);
  });
}

Result<void> GtkMainWindow::hide_window(std::string_view label) {
  return act(label, false, [this](GtkWidget* window) {
    if (!gtk_widget_get_visible(window)) return;
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(window), &x, &y);
    hidden_at_ = {x, y};
    gtk_widget_hide(window);
  });
}

Result<void> GtkMainWindow::focus_window(std::string_view label) {
  return act(label, std::nullopt, [](GtkWidget* window) {
    gtk_window_present_with_time(GTK_WINDOW(window), server_time(window));
  });
}

Result<void> GtkMainWindow::unminimize_window(std::string_view label) {
  return act(label, std::nullopt,
             [](GtkWidget* window) { gtk_window_deiconify(GTK_WINDOW(window)); });
}

Result<void> GtkMainWindow::emit_event(std::string_view name, const Json& payload) {
  {
    std::lock_guard lock(mutex_);
    if (!exists_ || bridge_ == nullptr) return make_error("window not found");
  }
  return bridge_->emit(name, payload);
}

void GtkMainWindow::set_menu_bar(GtkWidget* menu_bar) {
  if (window_ == nullptr || menu_bar == menu_bar_) return;
  if (menu_bar_ != nullptr) gtk_widget_destroy(menu_bar_);
  menu_bar_ = menu_bar;
  if (menu_bar == nullptr) return;
  gtk_box_pack_start(GTK_BOX(box_), menu_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(menu_bar);
}

void GtkMainWindow::deliver(WindowEvent event) {
  if (on_event_) on_event_(RunEvent(std::move(event)));
}

int GtkMainWindow::on_delete(GtkWidget*, void*, void* data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  auto prevented = std::make_shared<bool>(false);
  self->deliver(WindowEvent{std::string(self->settings_.label),
                            WindowCloseRequested{[prevented] { *prevented = true; }}});
  return *prevented ? TRUE : FALSE;
}

void GtkMainWindow::on_destroy(GtkWidget*, void* data) {
  auto* self = static_cast<GtkMainWindow*>(data);
  {
    std::lock_guard lock(self->mutex_);
    self->exists_ = false;
  }
  self->window_ = nullptr;
  self->menu_bar_ = nullptr;
  self->deliver(WindowEvent{std::string(self->settings_.label), WindowDestroyed{}});
}

int GtkMainWindow::on_configure(GtkWidget* widget, void* data, void* user) {
  auto* self = static_cast<GtkMainWindow*>(user);
  auto* event = static_cast<GdkEventConfigure*>(data);
  const int scale = gtk_widget_get_scale_factor(widget);
  const int width = event->width * scale;
  const int height = event->height * scale;
  const int x = event->x * scale;
  const int y = event->y * scale;
  const std::string label(self->settings_.label);
  if (width != self->last_width_ || height != self->last_height_) {
    self->last_width_ = width;
    self->last_height_ = height;
    self->deliver(WindowEvent{
        label, WindowResized{static_cast<uint32_t>(width), static_cast<uint32_t>(height)}});
  }
  if (x != self->last_x_ || y != self->last_y_) {
    self->last_x_ = x;
    self->last_y_ = y;
    self->deliver(WindowEvent{label, WindowMoved{x, y}});
  }
  return FALSE;
}

int GtkMainWindow::on_focus(GtkWidget*, void* data, void* user) {
  auto* self = static_cast<GtkMainWindow*>(user);
  auto* event = static_cast<GdkEventFocus*>(data);
  self->deliver(
      WindowEvent{std::string(self->settings_.label), WindowFocusChanged{event->in != 0}});
  return FALSE;
}

}  // namespace dw::desktop
