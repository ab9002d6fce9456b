#pragma once

#include "platform/platform.h"

namespace dw::desktop {

// Hands a URL to the desktop's handler through xdg-open, and a settings pane to the desktop's
// settings program, without waiting for either.
class XdgOpener final : public Opener {
 public:
  Result<void> open_target(std::string_view target) override;
  Result<void> open_settings_pane(SettingsPane pane) override;
};

}  // namespace dw::desktop
