#include "tracking/extract_domain.h"

#include "core/unicode_trim.h"
#include "core/unicode_lower.h"

namespace dw {

namespace {

bool equals_ascii_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> extract_domain(std::string_view text) {
  std::string_view s = trim_unicode(text);
  if (s.empty() || s.starts_with("file://")) return std::nullopt;
  if (size_t scheme = s.find("://"); scheme != std::string_view::npos) s.remove_prefix(scheme + 3);
  if (size_t path = s.find_first_of("/?#"); path != std::string_view::npos) s = s.substr(0, path);
  if (size_t bracket = s.find(']'); bracket != std::string_view::npos) {
    s = s.substr(0, bracket + 1);  // an IPv6 literal; its port goes
  } else if (size_t port = s.find(':'); port != std::string_view::npos) {
    s = s.substr(0, port);
  }
  s = trim_unicode(s);
  if (s.empty()) return std::nullopt;
  if (s.find('.') != std::string_view::npos) {
    if (s.starts_with("www.")) s.remove_prefix(4);
    return unicode_lower(s);
  }
  if (equals_ascii_ignoring_case(s, "localhost")) return std::string("localhost");
  return std::nullopt;
}

}  // namespace dw
