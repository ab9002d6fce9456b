#pragma once
// An alternate stack for signal handlers on the calling thread, so a stack overflow can still be
// reported by the fatal-signal handler.

#include <cstddef>
#include <memory>

namespace dw {

class AltSignalStack {
 public:
  AltSignalStack();
  ~AltSignalStack();
  AltSignalStack(const AltSignalStack&) = delete;
  AltSignalStack& operator=(const AltSignalStack&) = delete;

 private:
  std::unique_ptr<std::byte[]> memory_;
  bool installed_ = false;
};

}  // namespace dw
