#include "core/uuid.h"

#include <uuid/uuid.h>

namespace dw {

std::string new_uuid() {
  uuid_t raw;
  uuid_generate_random(raw);
  char text[37];
  uuid_unparse_lower(raw, text);
  return std::string(text, 36);
}

}  // namespace dw
