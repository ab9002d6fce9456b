#pragma once
// The desktop program's start: one instance per session, then the start routine on this
// desktop. The program's main passes the shipped pages; a test passes a page of its own.

#include "config/embedded_assets.h"

namespace dw::desktop {

// Returns only when another instance runs already (its exit code); otherwise the process ends
// inside.
int desktop_main(int argc, char** argv, const EmbeddedAssets& assets);

}  // namespace dw::desktop
