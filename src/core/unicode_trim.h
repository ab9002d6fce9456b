#pragma once
// Trimming white space in the Unicode sense (the White_Space property), not only ASCII blanks.

#include <string_view>

namespace dw {

bool is_unicode_space(char32_t c);
// `text` without white space at either end; a view into `text`.
std::string_view trim_unicode(std::string_view text);

}  // namespace dw
