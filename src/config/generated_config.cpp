#include "config/generated_config.h"

#include <fmt/format.h>

#include "config/asset_scope.h"
#include "config/content_security_policy.h"
#include "config/open_pattern.h"

namespace dw {

GeneratedConfig make_generated_config(const Deployment& d) {
  GeneratedConfig config;
  config.product_name = kProductName;
  config.version = kAppVersion;
  config.identifier = kAppIdentifier;
  config.windows = {kMainWindow};
  config.security.content_security_policy = build_content_security_policy(d);
  config.security.asset_protocol_scope.assign(std::begin(kAssetScopePatterns),
                                              std::end(kAssetScopePatterns));
  config.shell.open = build_open_pattern(d.maker_domain);
  config.updater.endpoints = {fmt::format("https://{}/latest.json", d.download_host)};
  config.updater.pubkey = d.updater_pubkey;
  return config;
}

}  // namespace dw
