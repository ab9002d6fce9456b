#pragma once
// The one window, "main": a GTK top-level holding the page view. Its calls may come from any
// thread; the window itself is touched on the main thread only.

#include <functional>
#include <mutex>

#include "config/app_config.h"
#include "config/window_icon.h"
#include "platform/platform.h"

typedef struct _GtkWidget GtkWidget;

namespace dw::desktop {

class CommandBridge;
class MainQueue;

class GtkMainWindow final : public Windows {
 public:
  GtkMainWindow(MainQueue& main, const MainWindowSettings& settings);

  // Main thread: builds the window around `content` without showing it. Window events go to
  // `on_event` as they happen.
  void create(GtkWidget* content, const WindowIcon& icon, CommandBridge& bridge,
              std::function<void(const RunEvent&)> on_event);
  // Main thread, once the setup routine has run: shows the window unless it was hidden since.
  void show_at_start();

  bool window_exists(std::string_view label) override;
  Result<void> show_window(std::string_view label) override;
  Result<void> hide_window(std::string_view label) override;
  Result<void> focus_window(std::string_view label) override;
  Result<void> unminimize_window(std::string_view label) override;
  Result<void> emit_event(std::string_view name, const Json& payload) override;

  // Main thread. The toplevel and the page view, null once the window is destroyed.
  GtkWidget* gtk_window() const { return window_; }
  GtkWidget* page_view() const { return window_ != nullptr ? content_ : nullptr; }
  const MainWindowSettings& settings() const { return settings_; }
  // Main thread. Puts `menu_bar` above the page (null removes it); the window keeps it alive.
  void set_menu_bar(GtkWidget* menu_bar);

 private:
  // Checks the label, records the wanted visibility, and runs `gtk` on the main thread once the
  // window is on screen.
  Result<void> act(std::string_view label, std::optional<bool> visible,
                   std::function<void(GtkWidget*)> gtk);
  void deliver(WindowEvent event);

  static int on_delete(GtkWidget*, void*, void* self);
  static void on_destroy(GtkWidget*, void* self);
  static int on_configure(GtkWidget*, void* event, void* self);
  static int on_focus(GtkWidget*, void* event, void* self);

  MainQueue& main_;
  const MainWindowSettings settings_;
  CommandBridge* bridge_ = nullptr;
  std::function<void(const RunEvent&)> on_event_;

  std::mutex mutex_;
  bool exists_ = false;
  bool visible_ = true;
  bool started_ = false;

  // Main thread only.
  GtkWidget* window_ = nullptr;
  GtkWidget* box_ = nullptr;
  GtkWidget* content_ = nullptr;
  GtkWidget* menu_bar_ = nullptr;
  int last_width_ = -1, last_height_ = -1, last_x_ = INT32_MIN, last_y_ = INT32_MIN;
  std::optional<std::pair<int, int>> hidden_at_;
};

}  // namespace dw::desktop
