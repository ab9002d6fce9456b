#pragma once
// A template image (a glyph in one colour on a transparent ground, which a tray tints to suit
// its bar) as a symbolic SVG icon, which a panel draws in its own foreground colour.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace dw::desktop {

// The glyph's shape taken from the PNG's alpha, one path per level of opacity, filled with the
// text colour: GTK panels (and legacy trays that announce their colours) restyle the fill of an
// icon whose name ends in "-symbolic", KDE's the ColorScheme-Text class; other hosts show it
// mid grey. Absent when the bytes are no PNG with an alpha channel.
std::optional<std::string> template_png_to_symbolic_svg(std::span<const uint8_t> png);

}  // namespace dw::desktop
