#pragma once

#include <cstdint>
#include <span>

namespace dw {

struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
};

// 32 x 32, compiled into the program and referenced in place.
WindowIcon default_window_icon();

}  // namespace dw
