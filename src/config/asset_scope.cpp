#include "config/asset_scope.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace dw {

namespace fs = std::filesystem;

namespace {

// Strictly below: the folder itself is not a file to serve, and "/data/app2" is not in "/data/app".
bool is_below(const fs::path& path, const fs::path& root) {
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // the trailing "" of a root written with a final slash
    if (p == path.end() || *p != *r) return false;
  }
  return p != path.end();
}

}  // namespace

AssetScope AssetScope::resolve(std::span<const std::string_view> patterns, const ScopeDirs& dirs) {
  AssetScope scope;
  for (std::string_view pattern : patterns) {
    if (!pattern.ends_with("/**")) continue;
    const std::string_view var = pattern.substr(0, pattern.size() - 3);
    const fs::path* dir = var == "$APPDATA"    ? &dirs.app_data
                          : var == "$RESOURCE" ? &dirs.resource
                                               : nullptr;
    if (dir == nullptr || dir->empty() || !dir->is_absolute()) continue;
    std::error_code ec;
    fs::path real = fs::canonical(*dir, ec);
    if (ec || !fs::is_directory(real, ec)) continue;
    scope.roots_.push_back(std::move(real));
  }
  return scope;
}

Result<fs::path> AssetScope::check(const fs::path& requested) const {
  if (!requested.is_absolute()) {
    return make_error(fmt::format("asset path is not absolute: {}", requested.string()));
  }
  std::error_code ec;
  fs::path real = fs::canonical(requested, ec);
  if (ec) return make_error(fmt::format("asset not found: {}", requested.string()));
  const bool inside = std::any_of(roots_.begin(), roots_.end(),
                                  [&](const fs::path& root) { return is_below(real, root); });
  if (!inside) {
    return make_error(fmt::format("asset path outside the allowed scope: {}", requested.string()));
  }
  if (!fs::is_regular_file(real, ec)) {
    return make_error(fmt::format("asset is not a file: {}", requested.string()));
  }
  return real;
}

}  // namespace dw
