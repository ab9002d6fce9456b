#pragma once
// An image of the page's images service as GTK shows it: what menu items and tray icons show.

#include <cstdint>
#include <functional>

#include "core/result.h"
#include "platform/linux/services/image_service.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace dw::desktop {

// The image behind the handle `rid`, or an error text.
using FindImage = std::function<Result<RgbaImage>(uint32_t rid)>;

// A new pixbuf (owned by the caller) holding a copy of the pixels; null when they do not add up.
GdkPixbuf* pixbuf_of(const RgbaImage& image);

}  // namespace dw::desktop
