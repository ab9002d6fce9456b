#pragma once
// A glob over window labels: "*" any run of characters, "?" one character, "\" quotes the next.

#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

class WindowPattern {
 public:
  static Result<WindowPattern> compile(std::string_view glob);

  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }

 private:
  explicit WindowPattern(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

}  // namespace dw
