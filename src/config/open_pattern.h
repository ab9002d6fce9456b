#pragma once
// What the shell's open operation may hand to the system: the maker's https pages and local
// development servers. The pattern is built from the maker's domain and compiled once.

#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

// "^(https://([a-z0-9-]+\.)?DOMAIN(/.*)?|http://localhost(:[0-9]+)?(/.*)?)$", with every
// regular-expression character of the domain escaped.
std::string build_open_pattern(std::string_view maker_domain);

class OpenPattern {
 public:
  static Result<OpenPattern> compile(std::string_view pattern);

  // The whole target must match; case-sensitive. Safe for any target length and any bytes.
  bool matches(std::string_view target) const;

  const std::string& text() const { return text_; }

 private:
  struct Code;
  OpenPattern(std::string text, std::shared_ptr<const Code> code)
      : text_(std::move(text)), code_(std::move(code)) {}

  std::string text_;
  std::shared_ptr<const Code> code_;  // read-only once compiled: shared between threads
};

}  // namespace dw
