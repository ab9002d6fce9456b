#pragma once
// Starting at login through an XDG autostart entry in $XDG_CONFIG_HOME/autostart.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace dw::desktop {

// One argument as the Exec key of a desktop entry holds it: quoted where needed, with the
// escapes of both the quoting and the string rules, and "%" doubled. Fails on control characters.
Result<std::string> desktop_exec_argument(std::string_view argument);

// The whole entry that starts `program` with `arguments`.
Result<std::string> autostart_entry_text(std::string_view product_name, std::string_view program,
                                         const std::vector<std::string>& arguments);

class XdgAutostart final : public Autostart {
 public:
  // Login starts run this program with `arguments`.
  explicit XdgAutostart(std::vector<std::string> arguments);

  Result<void> enable_autostart() override;
  Result<void> disable_autostart() override;
  Result<bool> autostart_enabled() override;

  // Where the entry lives: $XDG_CONFIG_HOME/autostart/<identifier>.desktop.
  static Result<std::filesystem::path> entry_path();

 private:
  std::vector<std::string> arguments_;
};

}  // namespace dw::desktop
