#include "platform/linux/accelerator.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/ascii_lower.h"

namespace dw::desktop {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kModifiers = {{
    {"super", "<Super>"},
    {"command", "<Super>"},
    {"cmd", "<Super>"},
    {"shift", "<Shift>"},
    {"control", "<Control>"},
    {"ctrl", "<Control>"},
    {"commandorcontrol", "<Control>"},
    {"cmdorctrl", "<Control>"},
    {"alt", "<Alt>"},
    {"option", "<Alt>"},
}};

}  // namespace

Result<std::string> gtk_accelerator_text(std::string_view accelerator) {
  std::string out;
  std::string_view rest = accelerator;
  for (;;) {
    const size_t plus = rest.find('+');
    std::string_view part = rest.substr(0, plus);
    if (part.empty()) return make_error("not a shortcut: " + std::string(accelerator));
    if (plus == std::string_view::npos) {
      // A single letter is a key symbol in lower case; named keys keep their name.
      out += part.size() == 1 ? ascii_lower(part) : std::string(part);
      return out;
    }
    const std::string name = ascii_lower(part);
    auto it = std::find_if(kModifiers.begin(), kModifiers.end(),
                           [&](const auto& m) { return m.first == name; });
    if (it == kModifiers.end()) {
      return make_error("unknown modifier in shortcut: " + std::string(accelerator));
    }
    out += it->second;
    rest.remove_prefix(plus + 1);
  }
}

}  // namespace dw::desktop
