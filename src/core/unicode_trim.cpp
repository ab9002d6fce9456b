#include "core/unicode_trim.h"

#include <cstdint>

namespace dw {

namespace {

// The code point starting at `i` and its length; an invalid byte reads as itself (never space).
char32_t decode_at(std::string_view s, size_t i, size_t& len) {
  const auto b0 = static_cast<uint8_t>(s[i]);
  auto cont = [&](size_t k) -> int {
    if (i + k >= s.size()) return -1;
    const auto b = static_cast<uint8_t>(s[i + k]);
    return (b & 0xC0) == 0x80 ? (b & 0x3F) : -1;
  };
  if (b0 < 0x80) {
    len = 1;
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    int c1 = cont(1);
    if (c1 >= 0) {
      len = 2;
      return (static_cast<char32_t>(b0 & 0x1F) << 6) | static_cast<char32_t>(c1);
    }
  } else if ((b0 & 0xF0) == 0xE0) {
    int c1 = cont(1), c2 = cont(2);
    if (c1 >= 0 && c2 >= 0) {
      len = 3;
      return (static_cast<char32_t>(b0 & 0x0F) << 12) | (static_cast<char32_t>(c1) << 6) |
             static_cast<char32_t>(c2);
    }
  }
  len = 1;
  return 0xFFFD;
}

}  // namespace

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

std::string_view trim_unicode(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t len = 1;
    if (!is_unicode_space(decode_at(text, start, len))) break;
    start += len;
  }
  size_t end = text.size();
  while (end > start) {
    // Back up to the first byte of the last code point (at most three continuation bytes).
    size_t begin = end - 1;
    while (begin > start && end - begin < 4 && (static_cast<uint8_t>(text[begin]) & 0xC0) == 0x80) {
      --begin;
    }
    size_t len = 1;
    char32_t c = decode_at(text, begin, len);
    if (begin + len != end || !is_unicode_space(c)) break;
    end = begin;
  }
  return text.substr(start, end - start);
}

}  // namespace dw
