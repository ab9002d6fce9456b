#include "storage/enum_text.h"

#include <string>

#include "core/json.h"

namespace dw {

std::optional<size_t> match_enum_exact(std::string_view text,
                                       std::span<const std::string_view> names) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
  }
  return std::nullopt;
}

std::optional<size_t> match_enum_json(std::string_view text,
                                      std::span<const std::string_view> names) {
  std::string quoted;
  quoted.reserve(text.size() + 2);
  quoted += '"';
  quoted += text;
  quoted += '"';
  auto parsed = parse_json(quoted);
  if (!parsed.ok() || !parsed->is_string()) return std::nullopt;
  return match_enum_exact(parsed->as_string(), names);
}

}  // namespace dw
