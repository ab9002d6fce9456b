// The tray's template icon as a symbolic icon: the same shape, drawn in whatever colour the panel
// asks for.

#include "platform/linux/symbolic_icon.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>
#include <vector>

#include "app/tray_icon.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

struct Pixbuf {
  GdkPixbuf* p = nullptr;
  ~Pixbuf() {
    if (p != nullptr) g_object_unref(p);
  }
  const guint8* at(int x, int y) const {
    return gdk_pixbuf_read_pixels(p) + y * gdk_pixbuf_get_rowstride(p) + x * 4;
  }
};

GdkPixbuf* decode(std::span<const uint8_t> bytes, const char* type) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(type, nullptr);
  gdk_pixbuf_loader_write(loader, bytes.data(), bytes.size(), nullptr);
  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* out = gdk_pixbuf_loader_get_pixbuf(loader);
  if (out != nullptr) g_object_ref(out);
  g_object_unref(loader);
  return out;
}

std::vector<uint8_t> png_of(GdkPixbuf* pixbuf) {
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr);
  std::vector<uint8_t> out(buffer, buffer + size);
  g_free(buffer);
  return out;
}

TEST(SymbolicIcon, TheTrayGlyphKeepsItsShapeAndTakesThePanelsColour) {
  const std::span<const uint8_t> png = tray_icon_png();
  auto svg = template_png_to_symbolic_svg(png);
  ASSERT_TRUE(svg.has_value());
  Pixbuf glyph{decode(png, "png")};
  ASSERT_NE(glyph.p, nullptr);
  const int w = gdk_pixbuf_get_width(glyph.p);
  const int h = gdk_pixbuf_get_height(glyph.p);

  // Where no panel restyles it: mid grey, in exactly the glyph's pixels.
  Pixbuf plain{decode({reinterpret_cast<const uint8_t*>(svg->data()), svg->size()}, "svg")};
  ASSERT_NE(plain.p, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_width(plain.p), w);
  int opaque = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(plain.at(x, y)[3], glyph.at(x, y)[3]) << x << "," << y;
      if (glyph.at(x, y)[3] == 255) {
        ++opaque;
        EXPECT_EQ(plain.at(x, y)[0], 0x80);
      }
    }
  }
  EXPECT_GT(opaque, 50);

  // A GTK panel looks up the "-symbolic" name and draws it in its text colour.
  testing::TempDir dir;
  std::ofstream(dir.path() / "tray-symbolic.svg") << *svg;
  GtkIconTheme* theme = gtk_icon_theme_new();
  const std::string path = dir.path().string();
  const gchar* search[] = {path.c_str()};
  gtk_icon_theme_set_search_path(theme, search, 1);
  for (const GdkRGBA& fg : {GdkRGBA{1, 1, 1, 1}, GdkRGBA{0, 0, 0, 1}, GdkRGBA{0.2, 0.6, 0.9, 1}}) {
    GtkIconInfo* info =
        gtk_icon_theme_lookup_icon(theme, "tray-symbolic", w, GTK_ICON_LOOKUP_FORCE_SIZE);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(gtk_icon_info_is_symbolic(info));
    Pixbuf drawn{
        gtk_icon_info_load_symbolic(info, &fg, nullptr, nullptr, nullptr, nullptr, nullptr)};
    g_object_unref(info);
    ASSERT_NE(drawn.p, nullptr);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        ASSERT_EQ(drawn.at(x, y)[3], glyph.at(x, y)[3]) << x << "," << y;
        if (glyph.at(x, y)[3] == 255) {
          ASSERT_EQ(drawn.at(x, y)[0], static_cast<int>(fg.red * 255 + 0.5));
          ASSERT_EQ(drawn.at(x, y)[2], static_cast<int>(fg.blue * 255 + 0.5));
        }
      }
    }
  }
  g_object_unref(theme);
}

TEST(SymbolicIcon, PartlyTransparentPixelsKeepTheirOpacityAndOtherImagesAreRefused) {
  Pixbuf source{gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 3, 1)};
  guint8* px = gdk_pixbuf_get_pixels(source.p);
  const guint8 alphas[] = {128, 0, 255};
  for (int x = 0; x < 3; ++x) {
    px[x * 4] = px[x * 4 + 1] = px[x * 4 + 2] = 0;
    px[x * 4 + 3] = alphas[x];
  }
  auto svg = template_png_to_symbolic_svg(png_of(source.p));
  ASSERT_TRUE(svg.has_value());
  EXPECT_NE(svg->find("fill-opacity=\"0.502\""), std::string::npos) << *svg;
  Pixbuf drawn{decode({reinterpret_cast<const uint8_t*>(svg->data()), svg->size()}, "svg")};
  ASSERT_NE(drawn.p, nullptr);
  EXPECT_NEAR(drawn.at(0, 0)[3], 128, 1);
  EXPECT_EQ(drawn.at(1, 0)[3], 0);
  EXPECT_EQ(drawn.at(2, 0)[3], 255);

  Pixbuf opaque{gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, 2, 2)};
  gdk_pixbuf_fill(opaque.p, 0);
  EXPECT_FALSE(template_png_to_symbolic_svg(png_of(opaque.p)).has_value());
  const uint8_t junk[] = {1, 2, 3};
  EXPECT_FALSE(template_png_to_symbolic_svg(junk).has_value());
  EXPECT_FALSE(template_png_to_symbolic_svg({}).has_value());
}

}  // namespace
}  // namespace dw::desktop
