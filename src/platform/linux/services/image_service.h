#pragma once
// The page's images: RGBA pixels (8 bits a channel, rows top to bottom, no padding) held by the
// program under a handle until `close`. Encoded images are read with gdk-pixbuf, which needs no
// display; a file only when the file-access rule lets the page read it.
//
// Operations (arguments → result); bytes travel as Base64 text:
//   new        {rgba, width, height}  → the image's handle (number)
//   from_bytes {bytes}                → the handle of the decoded image (PNG, JPEG, ...)
//   from_path  {path}                 → the handle of the decoded image in a picked file
//   rgba       {rid}                  → its pixels as Base64 text
//   size       {rid}                  → {width, height}
// Arguments that cannot be read are refused as the program's own commands are.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "commands/command.h"
#include "core/json.h"
#include "core/result.h"
#include "platform/linux/services/file_access_service.h"
#include "platform/linux/services/resource_table.h"
#include "platform/linux/services/service_support.h"

namespace dw::desktop {

inline constexpr std::string_view kImageDataNotBase64 = "the image data is not valid Base64";
inline constexpr std::string_view kImageSizeMismatch =
    "an image needs a width and a height of at least 1 and width x height x 4 bytes of RGBA";
inline constexpr std::string_view kImageTooLarge =
    "the image is larger than allowed (16384 pixels a side, 64 megapixels in all)";
inline constexpr std::string_view kImageNotDecodable = "the data is not an image this system reads";
inline constexpr std::string_view kUnknownImage = "no image is open with this handle";

inline constexpr uint32_t kMaxImageSide = 16384;
inline constexpr uint64_t kMaxImagePixels = uint64_t{64} << 20;

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::string rgba;  // width * height * 4 bytes
};

// Any format gdk-pixbuf reads; the size is checked before the pixels are decoded.
Result<RgbaImage> decode_image(std::string_view encoded);

class ImageService {
 public:
  // `files` reads what from_path may read; it outlives this service.
  explicit ImageService(const FileAccessService& files) : files_(files) {}

  Result<Json> create(const CommandArgs& args);  // "new"
  Result<Json> from_bytes(const CommandArgs& args);
  Result<Json> from_path(const CommandArgs& args);
  Result<Json> rgba(const CommandArgs& args);
  Result<Json> size(const CommandArgs& args);
  // True when `rid` was one of this service's images; it is dropped.
  bool close(uint32_t rid);
  // The image behind `rid`, for whatever shows one (a menu item, a tray icon); null when none.
  std::shared_ptr<const RgbaImage> image(uint32_t rid) const { return images_.find(rid); }

 private:
  Json hold(RgbaImage image);
  Result<std::shared_ptr<const RgbaImage>> find(const CommandArgs& args) const;

  const FileAccessService& files_;
  ResourceTable<const RgbaImage> images_;
};

// The service's operations, for the bridge as "image.<name>".
inline constexpr NamedOperation<ImageService> kImageOperations[] = {
    {"new", &ImageService::create},          {"from_bytes", &ImageService::from_bytes},
    {"from_path", &ImageService::from_path}, {"rgba", &ImageService::rgba},
    {"size", &ImageService::size},
};

}  // namespace dw::desktop
