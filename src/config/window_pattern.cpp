#include "config/window_pattern.h"

#include <fmt/format.h>

namespace dw {

Result<WindowPattern> WindowPattern::compile(std::string_view glob) {
  if (glob.empty()) return make_error("empty window pattern");
  for (std::size_t i = 0; i < glob.size(); ++i) {
    if (glob[i] != '\\') continue;
    if (i + 1 == glob.size()) {
      return make_error(fmt::format("window pattern ends in an escape: {}", glob));
    }
    ++i;
  }
  return WindowPattern(std::string(glob));
}

bool WindowPattern::matches(std::string_view label) const {
  // Iterative glob with one backtrack point: linear in practice, never recursive.
  const std::string_view p = text_;
  std::size_t pi = 0, li = 0;
  std::size_t star = std::string_view::npos, star_li = 0;
  while (li < label.size()) {
    if (pi < p.size() && p[pi] == '*') {
      star = ++pi;
      star_li = li;
    } else if (pi < p.size() && p[pi] == '?') {
      ++pi;
      ++li;
    } else if (pi < p.size() && (p[pi] == '\\' ? p[pi + 1] : p[pi]) == label[li]) {
      pi += p[pi] == '\\' ? 2 : 1;
      ++li;
    } else if (star != std::string_view::npos) {
      pi = star;
      li = ++star_li;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

}  // namespace dw
