#include "platform/linux/services/image_service.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/base64.h"
#include "desktop/service_call.h"
#include "support/temp_dir.h"

namespace dw::desktop {
namespace {

namespace fs = std::filesystem;

using testing::error_of;

// A PNG of `width` x `height` whose pixel (x, y) is (x, y, 7[, 200]).
std::string png(int width, int height, bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
  const int channels = alpha ? 4 : 3;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      guchar* p = pixels + y * gdk_pixbuf_get_rowstride(pixbuf) + x * channels;
      p[0] = static_cast<guchar>(x);
      p[1] = static_cast<guchar>(y);
      p[2] = 7;
      if (alpha) p[3] = 200;
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  EXPECT_TRUE(gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "png", nullptr, nullptr));
  std::string bytes(buffer, size);
  g_free(buffer);
  g_object_unref(pixbuf);
  return bytes;
}

class ImageServiceTest : public ::testing::Test {
 protected:
  ImageServiceTest() : files_(picked_), images_(files_) {}

  Result<Json> call(std::string_view op, const Json& args) {
    return testing::call_operation(images_, kImageOperations, "image", op, args);
  }
  Json size_of(const Json& rid) { return *call("size", Json::object({{"rid", rid}})); }
  std::string rgba_of(const Json& rid) {
    return *base64_decode(call("rgba", Json::object({{"rid", rid}}))->as_string());
  }

  PickedPaths picked_;
  FileAccessService files_;
  ImageService images_;
};

TEST_F(ImageServiceTest, FromRgbaKeepsThePixelsUntilClosed) {
  const std::string pixels = "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c";  // 3 x 1
  auto rid =
      call("new", Json::object({{"rgba", base64_encode(pixels)}, {"width", 3}, {"height", 1}}));
  ASSERT_TRUE(rid.ok()) << rid.error();
  EXPECT_EQ(size_of(*rid), Json::object({{"width", 3u}, {"height", 1u}}));
  EXPECT_EQ(rgba_of(*rid), pixels);
  const auto handle = static_cast<uint32_t>(rid->as_uint());
  EXPECT_EQ(images_.image(handle)->rgba, pixels);
  EXPECT_FALSE(files_.close(handle));  // one allocator: no other service owns it
  EXPECT_TRUE(images_.close(handle));
  EXPECT_EQ(images_.image(handle), nullptr);
  EXPECT_FALSE(images_.close(handle));
  EXPECT_EQ(error_of(call("size", Json::object({{"rid", *rid}}))), kUnknownImage);
  EXPECT_EQ(error_of(call("rgba", Json::object({{"rid", *rid}}))), kUnknownImage);

  struct Bad {
    Json args;
    std::string_view error;
  };
  const Bad bad[] = {
      {Json::object({{"rgba", base64_encode(pixels)}, {"width", 2}, {"height", 1}}),
       kImageSizeMismatch},
      {Json::object({{"rgba", ""}, {"width", 0}, {"height", 0}}), kImageSizeMismatch},
      {Json::object({{"rgba", "AAAA"}, {"width", 16385}, {"height", 1}}), kImageTooLarge},
      {Json::object({{"rgba", "AAAA"}, {"width", 16384}, {"height", 16384}}), kImageTooLarge},
      {Json::object({{"rgba", "not base64!"}, {"width", 1}, {"height", 1}}), kImageDataNotBase64},
      {Json::object({{"rgba", "AAAA"}, {"width", -1}, {"height", 1}}),
       "invalid args `width` for command `image.new`: invalid value: integer `-1`, expected u32"},
      {Json::object({{"width", 1}, {"height", 1}}),
       "invalid args `rgba` for command `image.new`: command image.new missing required key rgba"},
  };
  for (const Bad& b : bad) EXPECT_EQ(error_of(call("new", b.args)), b.error) << b.args.dump();
}

TEST_F(ImageServiceTest, FromEncodedBytesDecodesToRgba) {
  for (bool alpha : {true, false}) {
    auto rid = call("from_bytes", Json::object({{"bytes", base64_encode(png(3, 2, alpha))}}));
    ASSERT_TRUE(rid.ok()) << rid.error();
    EXPECT_EQ(size_of(*rid), Json::object({{"width", 3u}, {"height", 2u}}));
    const std::string rgba = rgba_of(*rid);
    ASSERT_EQ(rgba.size(), 3u * 2 * 4);
    const std::string last_pixel = rgba.substr((1 * 3 + 2) * 4);  // (2, 1)
    EXPECT_EQ(last_pixel, std::string({2, 1, 7, static_cast<char>(alpha ? 200 : 255)}));
  }
  auto from = [&](const std::string& bytes) {
    return call("from_bytes", Json::object({{"bytes", base64_encode(bytes)}}));
  };
  EXPECT_EQ(error_of(from("not an image at all")), kImageNotDecodable);
  EXPECT_EQ(error_of(from("")), kImageNotDecodable);
  EXPECT_EQ(error_of(from(png(16385, 1, false))), kImageTooLarge);
  EXPECT_EQ(error_of(call("from_bytes", Json::object({{"bytes", "%%%%"}}))), kImageDataNotBase64);
}

TEST_F(ImageServiceTest, FromPathReadsOnlyAPickedFile) {
  testing::TempDir dir;
  const fs::path file = fs::canonical(dir.path()) / "picture.png";
  testing::write_file(file, png(4, 4, true));
  const Json args = Json::object({{"path", file.string()}});
  EXPECT_EQ(error_of(call("from_path", args)), kPathNotPicked);
  picked_.add_file(file);
  auto rid = call("from_path", args);
  ASSERT_TRUE(rid.ok()) << rid.error();
  EXPECT_EQ(size_of(*rid), Json::object({{"width", 4u}, {"height", 4u}}));
}

}  // namespace
}  // namespace dw::desktop
