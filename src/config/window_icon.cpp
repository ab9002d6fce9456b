#include "config/window_icon.h"

#include <array>

namespace dw {

namespace {

constexpr int kSide = 32;
using Pixels = std::array<std::uint8_t, kSide * kSide * 4>;

// A clock face: a teal disc with a white rim and two white hands at twelve and three.
constexpr Pixels draw_icon() {
  Pixels px{};
  constexpr int c2 = kSide;  // centre at (15.5, 15.5), in half-pixel units
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int dx = 2 * x + 1 - c2;
      const int dy = 2 * y + 1 - c2;
      const int d2 = dx * dx + dy * dy;  // (2r)^2
      std::uint8_t r = 0, g = 0, b = 0, a = 0;
      if (d2 <= 30 * 30) {
        r = 0x1f, g = 0x9e, b = 0x8f, a = 0xff;
        const bool rim = d2 >= 26 * 26;
        const bool hour_hand = dx >= -2 && dx <= 2 && dy <= 0 && dy >= -18;
        const bool minute_hand = dy >= -2 && dy <= 2 && dx >= 0 && dx <= 22;
        if (rim || hour_hand || minute_hand) r = 0xff, g = 0xff, b = 0xff;
      }
      const int i = (y * kSide + x) * 4;
      px[i] = r;
      px[i + 1] = g;
      px[i + 2] = b;
      px[i + 3] = a;
    }
  }
  return px;
}

constexpr Pixels kIcon = draw_icon();

}  // namespace

WindowIcon default_window_icon() { return WindowIcon{kSide, kSide, kIcon}; }

}  // namespace dw
