#pragma once

#include <string_view>

namespace dw {

// The content type for a file name, by its extension (case-insensitive);
// "application/octet-stream" when the extension is unknown.
std::string_view mime_type_for(std::string_view path);

}  // namespace dw
