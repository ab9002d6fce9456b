#pragma once
// Closes a handle the page holds, whichever service made it. Main thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/linux/services/operation.h"

namespace dw::desktop {

// Lets go of the object behind `rid`; false when the service holds no such handle.
using CloseResource = std::function<bool(uint32_t rid)>;

class ResourcesService {
 public:
  explicit ResourcesService(std::vector<CloseResource> closers) : closers_(std::move(closers)) {}

  void add_to(OperationTable& table);

 private:
  const std::vector<CloseResource> closers_;
};

}  // namespace dw::desktop
