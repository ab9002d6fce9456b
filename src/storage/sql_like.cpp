#include "storage/sql_like.h"

#include <cstddef>

#include "core/ascii_lower.h"

namespace dw {

namespace {

// Bytes of the UTF-8 character that starts at `i` (continuation bytes belong to it).
size_t char_length(std::string_view s, size_t i) {
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

bool match_from(std::string_view p, size_t pi, std::string_view t, size_t ti) {
  while (pi < p.size()) {
    const char c = p[pi];
    if (c == '%') {
      // Runs of wildcards collapse; each '_' among them still needs a character.
      while (pi < p.size() && (p[pi] == '%' || p[pi] == '_')) {
        if (p[pi] == '_') {
          if (ti >= t.size()) return false;
          ti += char_length(t, ti);
        }
        ++pi;
      }
      if (pi == p.size()) return true;
      for (size_t start = ti; start < t.size(); start += char_length(t, start)) {
        if (match_from(p, pi, t, start)) return true;
      }
      return false;
    }
    if (ti >= t.size()) return false;
    if (c == '_') {
      ti += char_length(t, ti);
      ++pi;
      continue;
    }
    if (ascii_lower(c) != ascii_lower(t[ti])) return false;
    ++pi;
    ++ti;
  }
  return ti == t.size();
}

// SQLite reads texts up to their first NUL.
std::string_view c_string(std::string_view s) {
  const size_t nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

}  // namespace

bool sql_like(std::string_view pattern, std::string_view text) {
  return match_from(c_string(pattern), 0, c_string(text), 0);
}

}  // namespace dw
