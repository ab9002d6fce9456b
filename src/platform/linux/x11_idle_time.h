#pragma once

#include "platform/linux/x11_probe.h"
#include "platform/platform.h"

namespace dw::desktop {

// Seconds since the last input, from the XScreenSaver extension.
class X11IdleTime final : public IdleTime {
 public:
  X11IdleTime(X11Probe& probe, bool usable) : probe_(probe), usable_(usable) {}
  uint64_t idle_seconds() override;

 private:
  X11Probe& probe_;
  const bool usable_;
};

}  // namespace dw::desktop
