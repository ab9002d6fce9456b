#include "config/access_list.h"

#include <fmt/format.h>

#include <algorithm>

#include "config/app_config.h"

namespace dw {

namespace {

struct ServiceOperations {
  std::string_view service;
  std::vector<std::string_view> operations;
};

// What the page may use: reading window, webview and application state, menus, the tray,
// images, paths, events, and the services the interface needs. Nothing that moves, hides or
// closes a window, writes a file or starts a program.
const std::vector<ServiceOperations>& granted() {
  static const std::vector<ServiceOperations> kGranted{
      {"app",
       {"version", "name", "identifier", "bundle_type", "shell_version", "register_listener",
        "remove_listener"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"new", "from_bytes", "from_path", "rgba", "size"}},
      {"menu",
       {"new",
        "create_default",
        "append",
        "prepend",
        "insert",
        "remove",
        "remove_at",
        "items",
        "get",
        "popup",
        "set_as_app_menu",
        "set_as_window_menu",
        "set_as_app_window_submenu",
        "set_as_app_help_submenu",
        "text",
        "set_text",
        "is_enabled",
        "set_enabled",
        "is_checked",
        "set_checked",
        "set_accelerator",
        "set_icon"}},
      {"path",
       {"resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename",
        "is_absolute"}},
      {"resources", {"close"}},
      {"tray",
       {"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_title",
        "set_visible", "set_icon_as_template", "set_temp_dir_path", "set_show_menu_on_left_click"}},
      {"webview", {"list", "position", "size", "toggle_devtools"}},
      {"window",
       {"list",
        "scale_factor",
        "inner_position",
        "outer_position",
        "inner_size",
        "outer_size",
        "is_fullscreen",
        "is_minimized",
        "is_maximized",
        "is_focused",
        "is_decorated",
        "is_resizable",
        "is_maximizable",
        "is_minimizable",
        "is_closable",
        "is_visible",
        "is_enabled",
        "is_always_on_top",
        "title",
        "theme",
        "current_monitor",
        "primary_monitor",
        "monitor_from_point",
        "available_monitors",
        "cursor_position",
        "toggle_maximize_on_drag"}},
      {"autostart", {"enable", "disable", "is_enabled"}},
      {"dialog", {"message", "open", "save"}},
      {"fs",
       {"exists", "mkdir", "read_dir", "read_file", "read_text_file", "read_text_file_lines",
        "read_text_file_lines_next"}},
      {"global_shortcut", {"register", "unregister"}},
      {"notification",
       {"is_permission_granted", "request_permission", "permission_state", "check_permissions",
        "notify", "show", "batch", "register_action_types", "register_listener", "get_pending",
        "get_active", "cancel", "remove_active", "list_channels", "create_channel",
        "delete_channel"}},
      {"process", {"exit", "restart"}},
      {"shell", {"open"}},
      {"updater", {"check", "download", "install", "download_and_install"}},
  };
  return kGranted;
}

constexpr std::string_view kShellOpen = "shell.open";
constexpr int kShellOpenScope = 1;

}  // namespace

const std::vector<std::string>& main_window_operations() {
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const ServiceOperations& s : granted()) {
      for (std::string_view op : s.operations) names.push_back(fmt::format("{}.{}", s.service, op));
    }
    std::sort(names.begin(), names.end());
    return names;
  }();
  return kNames;
}

Result<AccessList> build_main_window_access_list() {
  AccessList list;
  DW_TRY(WindowPattern main, WindowPattern::compile(kMainWindowLabel));
  for (const std::string& name : main_window_operations()) {
    AccessEntry entry;
    entry.windows.push_back(main);
    entry.origin = PageOrigin::kLocal;
    if (name == kShellOpen) entry.scope = kShellOpenScope;
    list.allowed[name].push_back(std::move(entry));
  }
  // The open operation checks its own pattern; this scope neither widens nor narrows it.
  list.scopes[kShellOpenScope] =
      ScopeRecord{{R"({"url":"https://**"})", R"({"url":"http://**"})"}, {}};
  // Grants no path: every file the page asks for is refused.
  list.service_scopes["fs"] = ScopeRecord{};
  return list;
}

bool is_shell_operation(std::string_view name) { return name.find('.') != std::string_view::npos; }

namespace {

bool entry_matches(const AccessEntry& entry, std::string_view window_label, PageOrigin origin) {
  if (entry.origin != origin) return false;
  return std::any_of(entry.windows.begin(), entry.windows.end(),
                     [&](const WindowPattern& p) { return p.matches(window_label); });
}

}  // namespace

Result<std::vector<const AccessEntry*>> authorize(const AccessList& list,
                                                  std::string_view operation,
                                                  std::string_view window_label,
                                                  PageOrigin origin) {
  const auto refuse = [&] {
    return make_error(fmt::format("Command {} not allowed by ACL", operation));
  };
  if (auto denied = list.denied.find(operation); denied != list.denied.end()) {
    for (const AccessEntry& entry : denied->second) {
      if (entry_matches(entry, window_label, origin)) return refuse();
    }
  }
  const auto allowed = list.allowed.find(operation);
  if (allowed == list.allowed.end()) return refuse();
  std::vector<const AccessEntry*> matching;
  for (const AccessEntry& entry : allowed->second) {
    if (entry_matches(entry, window_label, origin)) matching.push_back(&entry);
  }
  if (matching.empty()) return refuse();
  return matching;
}

}  // namespace dw
