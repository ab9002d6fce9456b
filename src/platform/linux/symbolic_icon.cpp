#include "platform/linux/symbolic_icon.h"

#include <fmt/format.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <map>

namespace dw::desktop {

namespace {

// Runs of pixels of each opacity, as subpaths of one path: coverage is then computed over the
// whole shape, with no seams between rows.
std::map<int, std::string> runs_by_opacity(const GdkPixbuf* pixbuf) {
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  std::map<int, std::string> paths;
  for (int y = 0; y < height; ++y) {
    const guint8* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width;) {
      const int alpha = row[x * 4 + 3];
      int end = x + 1;
      while (end < width && row[end * 4 + 3] == alpha) ++end;
      if (alpha > 0) paths[alpha] += fmt::format("M{} {}h{}v1h-{}z", x, y, end - x, end - x);
      x = end;
    }
  }
  return paths;
}

}  // namespace

std::optional<std::string> template_png_to_symbolic_svg(std::span<const uint8_t> png) {
  if (png.empty()) return std::nullopt;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return std::nullopt;
  const bool read = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) != FALSE;
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr) != FALSE;
  const GdkPixbuf* pixbuf = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::optional<std::string> svg;
  if (pixbuf != nullptr && gdk_pixbuf_get_has_alpha(pixbuf) &&
      gdk_pixbuf_get_n_channels(pixbuf) == 4 && gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    svg = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
        "viewBox=\"0 0 {0} {1}\">\n"
        "<style id=\"current-color-scheme\" type=\"text/css\">"
        ".ColorScheme-Text {{ color: #808080; }}</style>\n",
        width, height);
    for (const auto& [alpha, d] : runs_by_opacity(pixbuf)) {
      const std::string opacity =
          alpha == 255 ? "" : fmt::format(" fill-opacity=\"{:.4g}\"", alpha / 255.0);
      *svg += fmt::format("<path class=\"ColorScheme-Text\" fill=\"currentColor\"{} d=\"{}\"/>\n",
                          opacity, d);
    }
    *svg += "</svg>\n";
  }
  g_object_unref(loader);
  return svg;
}

}  // namespace dw::desktop
