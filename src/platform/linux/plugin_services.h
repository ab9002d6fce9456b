#pragma once
// The shell's plug-in services, registered once at start in their fixed order.

#include <string>
#include <vector>

namespace dw::desktop {

class KeybinderShortcuts;

struct PluginServices {
  std::string open_pattern;                 // what the shell service may open
  KeybinderShortcuts& shortcuts;            // created without shortcuts
  std::vector<std::string> autostart_args;  // what a login start passes
  bool updater_configured = false;
};

// Shell open, notifications, global shortcut, dialogs, file access, autostart, updater, process
// exit and restart. Main thread, after gtk_init, with the logger running.
void register_plugin_services(const PluginServices& services);

}  // namespace dw::desktop
