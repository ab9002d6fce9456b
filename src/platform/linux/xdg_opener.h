#pragma once

#include "platform/platform.h"

namespace dw::desktop {

// Hands a URL to the desktop's handler through xdg-open, without waiting for it.
class XdgOpener final : public Opener {
 public:
  Result<void> open_target(std::string_view target) override;
};

}  // namespace dw::desktop
