#pragma once
// Inline scripts of an HTML page and the policy hashes that let them run.

#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace dw {

// The text of each <script> element that has no src attribute, in document order, with line
// breaks normalised to "\n" as the browser's parser does before it hashes. Comments are skipped.
// An unterminated element or attribute is an error.
Result<std::vector<std::string>> find_inline_scripts(std::string_view html);

// "'sha256-" + Base64(SHA-256(script)) + "'", 53 characters.
std::string script_hash(std::string_view script);

}  // namespace dw
