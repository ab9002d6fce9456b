#pragma once
// Which files of the disk the page may load through the asset protocol.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace dw {

inline constexpr std::string_view kAssetScopePatterns[] = {"$APPDATA/**", "$RESOURCE/**"};

struct ScopeDirs {
  std::filesystem::path app_data;  // $APPDATA
  std::filesystem::path resource;  // $RESOURCE; empty when the program has none
};

class AssetScope {
 public:
  // Patterns of the form "$VAR/**". A pattern naming an unknown variable, or a folder that is
  // empty or does not exist, grants nothing.
  static AssetScope resolve(std::span<const std::string_view> patterns, const ScopeDirs& dirs);

  // The real path of `requested` (absolute; "..", "." and symbolic links resolved) when that is
  // a regular file below one of the scope's folders. Open the returned path, not the requested
  // one, so a link changed afterwards cannot point the read elsewhere than what was checked.
  Result<std::filesystem::path> check(const std::filesystem::path& requested) const;

  const std::vector<std::filesystem::path>& roots() const { return roots_; }

 private:
  std::vector<std::filesystem::path> roots_;  // real paths
};

}  // namespace dw
