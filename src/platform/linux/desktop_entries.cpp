#include "platform/linux/desktop_entries.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <algorithm>
#include <array>

#include "core/ascii_lower.h"

namespace dw::desktop {

namespace {

std::string_view base_name(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Programs that start something else: their name says nothing about the window's application.
bool is_launcher(std::string_view program) {
  static constexpr std::array<std::string_view, 12> kLaunchers = {"env",     "sh",   "bash", "dash",
                                                                  "flatpak", "snap", "perl", "ruby",
                                                                  "node",    "java", "wine", "gjs"};
  return program.starts_with("python") ||
         std::find(kLaunchers.begin(), kLaunchers.end(), program) != kLaunchers.end();
}

// The first entry keeps a key: earlier directories of the XDG lookup take precedence.
void index_key(std::map<std::string, size_t, std::less<>>& map, std::string key, size_t i) {
  if (!key.empty()) map.emplace(std::move(key), i);
}

}  // namespace

DesktopEntryIndex::DesktopEntryIndex(std::vector<DesktopEntry> entries)
    : entries_(std::move(entries)) {
  for (size_t i = 0; i < entries_.size(); ++i) {
    const DesktopEntry& e = entries_[i];
    index_key(by_wm_class_, ascii_lower(e.startup_wm_class), i);
    std::string_view id = e.id;
    if (id.ends_with(".desktop")) id.remove_suffix(8);
    index_key(by_id_, ascii_lower(id), i);
    // Reverse-domain ids ("org.gnome.Terminal") also answer to their last part.
    if (const size_t dot = id.rfind('.'); dot != std::string_view::npos) {
      index_key(by_id_, ascii_lower(id.substr(dot + 1)), i);
    }
    const std::string_view program = base_name(e.executable);
    if (!is_launcher(program)) index_key(by_program_, std::string(program), i);
  }
}

const DesktopEntry* DesktopEntryIndex::match(std::string_view wm_instance,
                                             std::string_view wm_class,
                                             std::string_view exe) const {
  auto find = [this](const std::map<std::string, size_t, std::less<>>& map,
                     std::string_view key) -> const DesktopEntry* {
    if (key.empty()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &entries_[it->second];
  };
  const std::string cls = ascii_lower(wm_class);
  const std::string instance = ascii_lower(wm_instance);
  for (const auto* map : {&by_wm_class_, &by_id_}) {
    if (const DesktopEntry* e = find(*map, cls)) return e;
    if (const DesktopEntry* e = find(*map, instance)) return e;
  }
  std::string_view program = base_name(exe);
  if (program.ends_with(" (deleted)")) program.remove_suffix(10);
  return find(by_program_, program);
}

std::vector<DesktopEntry> load_desktop_entries() {
  std::vector<DesktopEntry> entries;
  GList* all = g_app_info_get_all();
  for (GList* item = all; item != nullptr; item = item->next) {
    auto* info = G_APP_INFO(item->data);
    if (!G_IS_DESKTOP_APP_INFO(info)) continue;
    auto* desktop = G_DESKTOP_APP_INFO(info);
    DesktopEntry e;
    if (const char* id = g_app_info_get_id(info)) e.id = id;
    if (const char* name = g_app_info_get_name(info)) e.name = name;
    if (const char* cls = g_desktop_app_info_get_startup_wm_class(desktop)) {
      e.startup_wm_class = cls;
    }
    if (const char* exe = g_app_info_get_executable(info)) e.executable = exe;
    if (!e.id.empty() && !e.name.empty()) entries.push_back(std::move(e));
  }
  g_list_free_full(all, g_object_unref);
  return entries;
}

}  // namespace dw::desktop
