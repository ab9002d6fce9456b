#include "platform/linux/asset_protocol.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "config/mime_type.h"
#include "config/percent_decode.h"

namespace dw::desktop {

namespace {

// Larger files are refused rather than read into memory whole.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

ServedFile refused() { return ServedFile{404, "text/plain", "not found"}; }

}  // namespace

ServedFile serve_scoped_file(const AssetScope& scope, std::string_view url_path) {
  url_path = url_path.substr(0, url_path.find_first_of("?#"));
  if (url_path.starts_with('/')) url_path.remove_prefix(1);
  auto decoded = percent_decode(url_path);
  if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos) return refused();
  if (!decoded->starts_with('/')) decoded->insert(0, 1, '/');

  auto real = scope.check(*decoded);
  if (!real.ok()) return refused();
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(*real, ec);
  if (ec || size > kMaxFileBytes) return refused();
  std::ifstream in(*real, std::ios::binary);
  std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) return ServedFile{500, "text/plain", "read error"};
  return ServedFile{200, std::string(mime_type_for(real->string())), std::move(body)};
}

}  // namespace dw::desktop
