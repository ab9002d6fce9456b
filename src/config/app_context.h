#pragma once
// Everything the desktop shell needs before it can build the application. Built once at start,
// then moved into the shell and only read.

#include "config/access_list.h"
#include "config/embedded_assets.h"
#include "config/generated_config.h"
#include "config/open_pattern.h"
#include "config/package_details.h"
#include "config/window_icon.h"
#include "core/result.h"

namespace dw {

struct AppContext {
  GeneratedConfig config;
  PackageDetails package;
  WindowIcon default_window_icon;
  EmbeddedAssets assets;
  AccessList access;
  OpenPattern shell_open;  // config.shell.open, compiled
};

// Fails only when a shipped value does not parse or compile.
Result<AppContext> build_context(const EmbeddedAssets& assets,
                                 const Deployment& deployment = kShippedDeployment);

}  // namespace dw
