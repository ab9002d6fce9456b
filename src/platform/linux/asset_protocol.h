#pragma once
// Files of the disk that the page may load, through URLs such as
// asset://localhost/%2Fhome%2Fu%2F.local%2Fshare%2F...%2Fapp_icons%2Fa.png.

#include <string>
#include <string_view>

#include "config/asset_scope.h"

namespace dw::desktop {

inline constexpr std::string_view kAssetScheme = "asset";

struct ServedFile {
  int status = 404;
  std::string mime_type;
  std::string body;
};

// `url_path` is the URL's path as requested, percent-encoded ("/%2Fhome%2Fu%2Fa.png" or
// "/home/u/a.png"); query and fragment are ignored. Files outside the scope are not served.
ServedFile serve_scoped_file(const AssetScope& scope, std::string_view url_path);

}  // namespace dw::desktop
