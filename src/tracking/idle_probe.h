#pragma once
// Seconds since the user last touched the keyboard or the mouse.

#include <cstdint>

#include "core/clock.h"
#include "platform/platform.h"

namespace dw {

// 0 when the desktop cannot tell, or does not answer within the probe deadline.
uint64_t get_idle_seconds(Platform& platform, Clock& clock);

}  // namespace dw
