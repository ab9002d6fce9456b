#include "platform/linux/services/resource_ids.h"

#include <atomic>

namespace dw::desktop {

uint32_t next_resource_id() {
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace dw::desktop
