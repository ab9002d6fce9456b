#pragma once
// Which installed application (XDG .desktop entry) a window belongs to, for its display name
// and desktop id. Built once from the entries GIO knows and rebuilt when they change.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dw::desktop {

struct DesktopEntry {
  std::string id;    // "debian-xterm.desktop"
  std::string name;  // Name, in the user's language
  std::string startup_wm_class;
  std::string executable;  // Exec's program, as written ("xterm", "/opt/app/bin/app")
};

class DesktopEntryIndex {
 public:
  DesktopEntryIndex() = default;
  explicit DesktopEntryIndex(std::vector<DesktopEntry> entries);

  // The entry of a window with this WM_CLASS whose process runs `exe` (any may be empty): by
  // StartupWMClass, then by the entry's id, then by the program it starts.
  const DesktopEntry* match(std::string_view wm_instance, std::string_view wm_class,
                            std::string_view exe) const;

 private:
  std::vector<DesktopEntry> entries_;
  std::map<std::string, size_t, std::less<>> by_wm_class_;
  std::map<std::string, size_t, std::less<>> by_id_;
  std::map<std::string, size_t, std::less<>> by_program_;
};

// Every application entry installed for this user, in the XDG lookup order.
std::vector<DesktopEntry> load_desktop_entries();

}  // namespace dw::desktop
