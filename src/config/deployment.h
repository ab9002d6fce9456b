#pragma once
// The maker's hosts and the updater key, supplied with the product at build time.

#include <string_view>

#include "config/build_values.h"

namespace dw {

struct Deployment {
  std::string_view maker_domain;           // the open pattern, and "https://*." in connect-src
  std::string_view api_host;               // connect-src
  std::string_view favicon_host;           // img-src: a search engine's favicon service
  std::string_view favicon_static_domain;  // img-src as "https://*.", the same engine's statics
  std::string_view second_icon_host;       // img-src: a second search engine's icon service
  std::string_view download_host;          // the updater's release manifest
  std::string_view updater_pubkey;         // Base64; empty switches the updater off
};

inline constexpr Deployment kShippedDeployment{
    .maker_domain = build_values::kMakerDomain,
    .api_host = build_values::kApiHost,
    .favicon_host = build_values::kFaviconHost,
    .favicon_static_domain = build_values::kFaviconStaticDomain,
    .second_icon_host = build_values::kSecondIconHost,
    .download_host = build_values::kDownloadHost,
    .updater_pubkey = build_values::kUpdaterPubkey,
};

}  // namespace dw
