#include "core/unicode_trim.h"

#include <cstdint>

#include "core/utf8.h"

namespace dw {

namespace {

// The code point starting at `i` and its length; an invalid byte reads as itself (never space).
char32_t decode_at(std::string_view s, size_t i, size_t& len) {
  char32_t cp = 0;
  len = decode_utf8(s, i, cp);
  if (len > 0) return cp;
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
