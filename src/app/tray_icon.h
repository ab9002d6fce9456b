#pragma once

#include <cstdint>
#include <span>

namespace dw {

// The tray icon as PNG bytes, compiled into the program.
std::span<const uint8_t> tray_icon_png();

}  // namespace dw
