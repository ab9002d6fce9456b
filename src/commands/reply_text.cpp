#include "commands/reply_text.h"

#include <string_view>

namespace dw {

std::string reply_text(Result<Json> result) {
  if (!result.ok()) return "{\"err\":" + json_quote(result.error()) + "}";
  constexpr std::string_view kHead = "{\"ok\":";
  std::string text = std::move(result).value().take_dump();
  // In place when the writer left room (raw results do); a plain reply is small.
  text.reserve(text.size() + kHead.size() + 1);
  text.insert(0, kHead);
  text.push_back('}');
  return text;
}

}  // namespace dw
