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

std::optional<std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  const auto in_alphabet = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
  };
  if (!std::all_of(text.begin(), text.end() - padding, in_alphabet)) return std::nullopt;
  // Chunks of a multiple of 4 characters decode on their own; only the last one is padded.
  constexpr size_t kChunk = size_t{4} << 20;
  std::string out(text.size() / 4 * 3, '\0');
  size_t written = 0;
  for (size_t at = 0; at < text.size(); at += kChunk) {
    const size_t n = std::min(kChunk, text.size() - at);
    const int got = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                    reinterpret_cast<const unsigned char*>(text.data() + at),
                                    static_cast<int>(n));
    if (got < 0) return std::nullopt;
    written += static_cast<size_t>(got);
  }
  out.resize(written - padding);  // the decoder writes the padding as zero bytes
  return out;
}

}  // namespace dw
