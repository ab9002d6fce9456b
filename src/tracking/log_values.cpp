#include "tracking/log_values.h"

#include <fmt/format.h>

namespace dw {

std::string quoted_for_log(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('"');
  for (char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          out += fmt::format("\\u{{{:x}}}", static_cast<unsigned char>(c));
        } else {
          out.push_back(c);
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string optional_for_log(const std::optional<std::string>& text) {
  return text ? "Some(" + quoted_for_log(*text) + ")" : "None";
}

std::string optional_for_log(std::optional<int64_t> number) {
  return number ? fmt::format("Some({})", *number) : "None";
}

}  // namespace dw
