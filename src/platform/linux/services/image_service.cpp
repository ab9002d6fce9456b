#include "platform/linux/services/image_service.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <utility>

#include "core/base64.h"
#include "platform/linux/services/resource_ids.h"

namespace dw::desktop {

namespace {

bool size_allowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
         width * height <= kMaxImagePixels;
}

struct SizeGate {
  bool too_large = false;
};

// A size of 0 x 0 makes the loader stop before it allocates the pixels.
void on_size_prepared(GdkPixbufLoader* loader, int width, int height, gpointer data) {
  if (size_allowed(static_cast<uint64_t>(std::max(width, 0)),
                   static_cast<uint64_t>(std::max(height, 0)))) {
    return;
  }
  static_cast<SizeGate*>(data)->too_large = true;
  gdk_pixbuf_loader_set_size(loader, 0, 0);
}

Result<std::string> base64_argument(const CommandArgs& args, std::string_view key) {
  DW_TRY(const std::string text, args.get<std::string>(key));
  auto bytes = base64_decode(text);
  if (!bytes) return service_error(kImageDataNotBase64);
  return std::move(*bytes);
}

}  // namespace

Result<RgbaImage> decode_image(std::string_view encoded) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  SizeGate gate;
  g_signal_connect(loader, "size-prepared", G_CALLBACK(on_size_prepared), &gate);
  // Small pieces, so that a too-large image ends the reading early.
  constexpr size_t kPiece = 4096;
  bool fed = true;
  for (size_t at = 0; fed && !gate.too_large && at < encoded.size(); at += kPiece) {
    const size_t n = std::min(kPiece, encoded.size() - at);
    fed = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(encoded.data() + at), n,
                                  nullptr);
  }
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* decoded =
      fed && closed && !gate.too_large ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  if (decoded != nullptr) {
    decoded = gdk_pixbuf_get_has_alpha(decoded) ? GDK_PIXBUF(g_object_ref(decoded))
                                                : gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
  }
  g_object_unref(loader);
  if (gate.too_large) {
    if (decoded != nullptr) g_object_unref(decoded);
    return service_error(kImageTooLarge);
  }
  if (decoded == nullptr || gdk_pixbuf_get_bits_per_sample(decoded) != 8 ||
      gdk_pixbuf_get_n_channels(decoded) != 4) {
    if (decoded != nullptr) g_object_unref(decoded);
    return service_error(kImageNotDecodable);
  }
  RgbaImage image;
  image.width = static_cast<uint32_t>(gdk_pixbuf_get_width(decoded));
  image.height = static_cast<uint32_t>(gdk_pixbuf_get_height(decoded));
  const size_t row = size_t{image.width} * 4;
  const size_t stride = static_cast<size_t>(gdk_pixbuf_get_rowstride(decoded));
  const guint8* pixels = gdk_pixbuf_read_pixels(decoded);
  image.rgba.reserve(row * image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    image.rgba.append(reinterpret_cast<const char*>(pixels + y * stride), row);
  }
  g_object_unref(decoded);
  return image;
}

Json ImageService::hold(RgbaImage image) {
  return Json(images_.add(std::make_shared<const RgbaImage>(std::move(image))));
}

Result<std::shared_ptr<const RgbaImage>> ImageService::find(const CommandArgs& args) const {
  DW_TRY(const uint32_t rid, args.get<uint32_t>("rid"));
  auto image = images_.find(rid);
  if (!image) return service_error(kUnknownImage);
  return image;
}

Result<Json> ImageService::create(const CommandArgs& args) {
  DW_TRY(const std::string text, args.get<std::string>("rgba"));
  RgbaImage image;
  DW_TRY(image.width, args.get<uint32_t>("width"));
  DW_TRY(image.height, args.get<uint32_t>("height"));
  if (image.width == 0 || image.height == 0) return service_error(kImageSizeMismatch);
  if (!size_allowed(image.width, image.height)) return service_error(kImageTooLarge);
  auto bytes = base64_decode(text);
  if (!bytes) return service_error(kImageDataNotBase64);
  if (bytes->size() != uint64_t{image.width} * image.height * 4) {
    return service_error(kImageSizeMismatch);
  }
  image.rgba = std::move(*bytes);
  return hold(std::move(image));
}

Result<Json> ImageService::from_bytes(const CommandArgs& args) {
  DW_TRY(const std::string bytes, base64_argument(args, "bytes"));
  DW_TRY(RgbaImage image, decode_image(bytes));
  return hold(std::move(image));
}

Result<Json> ImageService::from_path(const CommandArgs& args) {
  DW_TRY(const std::string path, args.get<std::string>("path"));
  DW_TRY(const std::string bytes, files_.read_bytes(path));
  DW_TRY(RgbaImage image, decode_image(bytes));
  return hold(std::move(image));
}

Result<Json> ImageService::rgba(const CommandArgs& args) {
  DW_TRY(const auto image, find(args));
  return Json(base64_encode(image->rgba));
}

Result<Json> ImageService::size(const CommandArgs& args) {
  DW_TRY(const auto image, find(args));
  return Json::object({{"width", image->width}, {"height", image->height}});
}

bool ImageService::close(uint32_t rid) { return images_.close(rid); }

}  // namespace dw::desktop
