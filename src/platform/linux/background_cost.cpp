#include "platform/linux/background_cost.h"

#include <malloc.h>
#include <stdlib.h>

namespace dw::desktop {

void reduce_background_cost() {
  ::setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", /*overwrite=*/0);
  ::setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", /*overwrite=*/0);
  if (::getenv("MALLOC_ARENA_MAX") == nullptr) ::mallopt(M_ARENA_MAX, 2);
}

}  // namespace dw::desktop
