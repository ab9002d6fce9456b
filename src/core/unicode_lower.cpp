#include "core/unicode_lower.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

#include "core/utf8.h"

namespace dw {

namespace {

// The C.UTF-8 locale carries the Unicode case tables whatever the user's own locale is; where
// it is missing only ASCII letters are folded.
locale_t unicode_ctype() {
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  return loc;
}

void encode_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

char32_t lower(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + ('a' - 'A') : cp;
  const locale_t loc = unicode_ctype();
  if (loc == static_cast<locale_t>(0)) return cp;
  const wint_t folded = towlower_l(static_cast<wint_t>(cp), loc);
  return folded > 0x10FFFF ? cp : static_cast<char32_t>(folded);
}

}  // namespace

std::string unicode_lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    char32_t cp;
    const size_t n = decode_utf8(text, i, cp);
    if (n == 0) {
      out += text[i++];
      continue;
    }
    if (cp == 0x130) {
      // The one letter whose lower case is two code points: i and a combining dot above.
      out += "i\xCC\x87";
    } else {
      encode_utf8(out, lower(cp));
    }
    i += n;
  }
  return out;
}

}  // namespace dw
