#pragma once
// What the main window's page scheme answers for one request path.

#include <string>
#include <string_view>

#include "config/embedded_assets.h"

namespace dw {

struct ServedAsset {
  int status = 404;  // 200; 404 for a path not in the table; 500 for an entry that will not inflate
  std::string mime_type;
  std::string body;
  std::string content_security_policy;
};

// `path` is the URL path as requested ("/", "/index.html", "/assets/a%20b.js?v=2"); the query
// and fragment are ignored and "/" means "/index.html". The policy gets the table's script hashes
// and the page's own in "script-src".
ServedAsset serve_asset(const EmbeddedAssets& assets, std::string_view policy,
                        std::string_view path);

// The shipped table under the shipped policy.
ServedAsset serve_asset(std::string_view path);

}  // namespace dw
