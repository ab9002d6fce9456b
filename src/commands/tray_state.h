#pragma once
// What the tray shows and who is signed in, as the commands and handlers share them.

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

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
// The page's form: an object with the six camelCase keys, all required.
Result<void> read_tray_labels(const Json& value, TrayLabels& out);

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

inline constexpr std::string_view kTrayId = "main";
inline constexpr TrayItems kTrayItemIds{
    .focus = "focus", .start_focus = "start_focus", .user = "user", .show = "show", .quit = "quit"};

}  // namespace dw
