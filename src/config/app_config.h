#pragma once
// The program's identity and its one window, as shipped. Fixed at build time.

#include <optional>
#include <string_view>

#include "platform/main_window.h"

namespace dw {

inline constexpr std::string_view kProductName = "Dayweaver";
inline constexpr std::string_view kAppVersion = "0.1.70";
// The data directory is $XDG_DATA_HOME/<identifier>.
inline constexpr std::string_view kAppIdentifier = "com.dayweaver.desktop";

struct WindowSize {
  int width = 0;
  int height = 0;
};

// Sizes are logical pixels.
struct MainWindowSettings {
  std::string_view label;
  std::string_view url;  // a page of the embedded assets
  std::string_view title;
  WindowSize size;
  WindowSize min_size;
  std::optional<WindowSize> max_size = std::nullopt;
  bool centered = false;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool fullscreen = false;
  bool maximized = false;
  bool visible = true;
  bool focused = true;
  bool focusable = true;
  bool decorations = true;
  bool shadow = true;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool on_all_workspaces = false;
  bool content_protected = false;
  bool skip_taskbar = false;
  bool drag_drop_enabled = true;
  bool zoom_hotkeys_enabled = false;
  bool incognito = false;
  bool javascript_enabled = true;
  std::optional<bool> devtools = std::nullopt;  // unset: the backend's default
};

inline constexpr MainWindowSettings kMainWindow{
    .label = kMainWindowLabel,
    .url = "index.html",
    .title = kProductName,
    .size = {1280, 800},
    .min_size = {1024, 600},
    .max_size = std::nullopt,
    .centered = true,
};

}  // namespace dw
