#include "config/mime_type.h"

#include <array>
#include <string>
#include <utility>

#include "core/ascii_lower.h"

namespace dw {

std::string_view mime_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> kTypes{{
      {"html", "text/html"},       {"htm", "text/html"},
      {"js", "text/javascript"},   {"mjs", "text/javascript"},
      {"css", "text/css"},         {"json", "application/json"},
      {"map", "application/json"}, {"webmanifest", "application/manifest+json"},
      {"txt", "text/plain"},       {"xml", "application/xml"},
      {"svg", "image/svg+xml"},    {"png", "image/png"},
      {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},        {"webp", "image/webp"},
      {"avif", "image/avif"},      {"ico", "image/vnd.microsoft.icon"},
      {"bmp", "image/bmp"},        {"woff", "font/woff"},
      {"woff2", "font/woff2"},     {"ttf", "font/ttf"},
      {"otf", "font/otf"},         {"wasm", "application/wasm"},
      {"mp3", "audio/mpeg"},       {"wav", "audio/wav"},
      {"ogg", "audio/ogg"},        {"mp4", "video/mp4"},
  }};
  const auto slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  const std::string ext = ascii_lower(name.substr(dot + 1));
  for (const auto& [known, type] : kTypes) {
    if (known == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace dw
