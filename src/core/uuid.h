#pragma once
#include <string>

namespace dw {

// A random (version 4) UUID, lower-case and hyphenated: 36 characters.
std::string new_uuid();

}  // namespace dw
