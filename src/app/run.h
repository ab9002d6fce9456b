#pragma once
// The start routine: exit markers, log file, panic handler, then the desktop shell with the
// setup routine, the command dispatcher and the run-event handler. The desktop executable's main
// calls prepare_process() and then this with its platform.

#include "config/embedded_assets.h"
#include "platform/platform.h"

namespace dw {

// Never returns: the process ends when the shell reports its exit, or through a panic. The
// window shows `assets`: the shipped pages, or a test's own.
[[noreturn]] void run(Platform& platform, int argc, char** argv,
                      const EmbeddedAssets& assets = embedded_assets());

}  // namespace dw
