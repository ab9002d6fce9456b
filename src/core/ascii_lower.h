#pragma once
// Lower-casing of the ASCII letters only, whatever the process locale: for names, keywords and
// file extensions that are ASCII by definition, and for the database's own case folding.

#include <string>
#include <string_view>

namespace dw {

inline char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

}  // namespace dw
