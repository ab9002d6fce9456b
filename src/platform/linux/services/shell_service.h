#pragma once
// Opening a target with the desktop's default handler: only a target that the compiled open
// pattern matches whole; anything else is refused and nothing runs.

#include "config/open_pattern.h"
#include "platform/linux/services/operation.h"
#include "platform/platform.h"

namespace dw::desktop {

class ShellService {
 public:
  ShellService(OpenPattern pattern, Opener& opener)
      : pattern_(std::move(pattern)), opener_(opener) {}

  Result<Json> open(const CommandArgs& args);
  void add_to(OperationTable& table);

 private:
  const OpenPattern pattern_;
  Opener& opener_;
};

}  // namespace dw::desktop
