#include "core/base64.h"

#include <openssl/evp.h>

#include <algorithm>

namespace dw {

std::string base64_encode(std::string_view bytes) {
  // Chunks of a multiple of 3 bytes encode without padding in between.
  constexpr size_t kChunk = size_t{3} << 20;
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  size_t written = 0;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - at);
    written += static_cast<size_t>(EVP_EncodeBlock(
        reinterpret_cast<unsigned char*>(out.data() + written),
        reinterpret_cast<const unsigned char*>(bytes.data() + at), static_cast<int>(n)));
  }
  out.resize(written);
  return out;
}

}  // namespace dw
