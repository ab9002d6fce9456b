#pragma once

#include <chrono>

#include "platform/linux/x11_probe.h"
#include "platform/platform.h"
#include "tracking/bounded_probe.h"

namespace dw::desktop {

// Seconds since the last input, from the XScreenSaver extension. The read bounds its own wait,
// so the tracking loop asks on its own thread instead of starting one for it on every pass.
class X11IdleTime final : public IdleTime {
 public:
  // As long as a probe run on a thread of its own may take.
  X11IdleTime(X11Probe& probe, bool usable, std::chrono::milliseconds bound = kProbeDeadline)
      : probe_(probe), usable_(usable), bound_(bound) {}
  uint64_t idle_seconds() override;
  bool idle_read_never_blocks() const override { return true; }

 private:
  X11Probe& probe_;
  const bool usable_;
  const std::chrono::milliseconds bound_;
};

}  // namespace dw::desktop
