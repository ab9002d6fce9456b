#pragma once
// A hash that lets maps keyed by std::string be searched with a string_view, without a copy.

#include <functional>
#include <string_view>

namespace dw {

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

}  // namespace dw
