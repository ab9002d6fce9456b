#pragma once
// A service's objects by the handles the page holds for them; thread-safe.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "platform/linux/services/resource_ids.h"

namespace dw::desktop {

// What a caller found stays alive while a `close` drops it from the table.
template <class T>
class ResourceTable {
 public:
  uint32_t add(std::shared_ptr<T> item) {
    const uint32_t rid = next_resource_id();
    std::lock_guard lock(mutex_);
    items_.emplace(rid, std::move(item));
    return rid;
  }
  // Null when `rid` is none of this table's.
  std::shared_ptr<T> find(uint32_t rid) const {
    std::lock_guard lock(mutex_);
    const auto it = items_.find(rid);
    return it == items_.end() ? nullptr : it->second;
  }
  // True when `rid` was this table's.
  bool close(uint32_t rid) {
    std::lock_guard lock(mutex_);
    return items_.erase(rid) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, std::shared_ptr<T>> items_;
};

}  // namespace dw::desktop
