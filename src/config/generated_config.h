#pragma once
// The configuration the desktop shell builds the application from. Everything here is fixed at
// build time; nothing is read at run time.

#include <string>
#include <vector>

#include "config/app_config.h"
#include "config/deployment.h"

namespace dw {

struct SecurityConfig {
  std::string content_security_policy;
  std::vector<std::string> asset_protocol_scope;  // "$APPDATA/**", "$RESOURCE/**"
};

struct ShellSettings {
  std::string open;  // the pattern a target must match before it is opened
};

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // release manifests
  std::string pubkey;                  // Base64 of the public-key text
  // Without a key no download could be verified, so there is no updater at all.
  bool enabled() const { return !pubkey.empty() && !endpoints.empty(); }
};

struct GeneratedConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::vector<MainWindowSettings> windows;
  bool global_page_interfaces = true;  // the shell's bridge is injected into every page
  SecurityConfig security;
  ShellSettings shell;
  UpdaterSettings updater;
};

GeneratedConfig make_generated_config(const Deployment& deployment);

}  // namespace dw
