#include "platform/linux/x11_idle_time.h"

namespace dw::desktop {

uint64_t X11IdleTime::idle_seconds() {
  if (!usable_) return 0;
  return probe_.idle_ms(bound_).value_or(0) / 1000;
}

}  // namespace dw::desktop
