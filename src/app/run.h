#pragma once
// The start routine: exit markers, log file, panic handler, then the desktop shell with the
// setup routine, the command dispatcher and the run-event handler. The desktop executable's main
// calls prepare_process() and then this with its platform.

#include "platform/platform.h"

namespace dw {

// Never returns: the process ends when the shell reports its exit, or through a panic.
[[noreturn]] void run(Platform& platform, int argc, char** argv);

}  // namespace dw
