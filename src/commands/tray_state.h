#pragma once
// What the tray shows and who is signed in, as the commands and handlers share them.

#include <optional>
#include <string>

namespace dw {

// The tray's texts, in the language of the page.
struct TrayLabels {
  std::string focus_label;
  std::string focus_remaining;
  std::string start_focus;
  std::string not_logged_in;
  std::string show_window;
  std::string quit;
};

TrayLabels default_tray_labels();

struct TrayUser {
  std::optional<std::string> name;  // absent while nobody is signed in
};

// The ids of the five menu items, once the menu exists.
struct TrayItems {
  std::string focus;
  std::string start_focus;
  std::string user;
  std::string show;
  std::string quit;
};

}  // namespace dw
