#pragma once
// An image the page made, as its pixels: what menus and tray icons show.

#include <cstdint>
#include <functional>
#include <vector>

#include "core/result.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace dw::desktop {

struct ImagePixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
};

// The pixels of the image handle `rid`, or the images service's error.
using FindImage = std::function<Result<ImagePixels>(uint32_t rid)>;

// A new pixbuf (owned by the caller) holding a copy of the pixels; null when they do not add up.
GdkPixbuf* pixbuf_of(const ImagePixels& image);

}  // namespace dw::desktop
