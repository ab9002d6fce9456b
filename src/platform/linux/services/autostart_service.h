#pragma once
// Launching at login, for the page: the same XDG autostart entry that the program's own
// commands switch. Worker thread (it writes a file).

#include "platform/linux/services/operation.h"
#include "platform/platform.h"

namespace dw::desktop {

class AutostartService {
 public:
  explicit AutostartService(Autostart& autostart) : autostart_(autostart) {}

  void add_to(OperationTable& table);

 private:
  Autostart& autostart_;
};

}  // namespace dw::desktop
