#pragma once
// Handles the page holds for objects of the shell's services (menus, tray icons, images, open
// files): one number space for all of them, so a handle names one object whichever service
// made it.

#include <atomic>
#include <cstdint>

namespace dw::desktop {

// Never 0; unique for the life of the process.
inline uint32_t next_resource_id() {
  static std::atomic<uint32_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace dw::desktop
