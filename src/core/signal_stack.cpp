#include "core/signal_stack.h"

#include <signal.h>

namespace dw {

namespace {
constexpr size_t kStackBytes = 64 * 1024;
}

AltSignalStack::AltSignalStack() : memory_(new std::byte[kStackBytes]) {
  stack_t ss{};
  ss.ss_sp = memory_.get();
  ss.ss_size = kStackBytes;
  ss.ss_flags = 0;
  installed_ = sigaltstack(&ss, nullptr) == 0;
}

AltSignalStack::~AltSignalStack() {
  if (!installed_) return;
  stack_t ss{};
  ss.ss_flags = SS_DISABLE;
  sigaltstack(&ss, nullptr);
}

}  // namespace dw
