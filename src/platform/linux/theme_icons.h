#pragma once

#include "platform/platform.h"

namespace dw::desktop {

// Application icons from the icon theme: the desktop entry's icon, else an icon named after
// the application or its program.
class ThemeIcons final : public AppIcons {
 public:
  std::optional<std::vector<uint8_t>> app_icon_png(const IconSource& source) override;
};

}  // namespace dw::desktop
