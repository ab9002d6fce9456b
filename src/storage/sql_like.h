#pragma once
// The database's LIKE, for matching rule patterns in memory: ASCII letters compare without
// case, '%' matches any run of characters and '_' any one character, there is no escape.

#include <string_view>

namespace dw {

bool sql_like(std::string_view pattern, std::string_view text);

}  // namespace dw
