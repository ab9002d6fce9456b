#pragma once
// The web pages compiled into the program. The table is generated from the UI folder at build
// time (tools/embed); it lives in read-only data and is only ever referenced.

#include <cstddef>
#include <span>
#include <string_view>

namespace dw {

struct EmbeddedAsset {
  std::string_view path;        // "/index.html"
  std::string_view mime_type;   // "text/html"
  std::string_view compressed;  // zlib stream
  std::size_t size = 0;         // bytes once inflated
};

// The inline-script hashes of one page.
struct PageScriptHashes {
  std::string_view path;
  std::span<const std::string_view> hashes;  // "'sha256-<Base64>'"
};

struct EmbeddedAssets {
  std::span<const EmbeddedAsset> assets;
  std::span<const std::string_view> script_hashes;  // added to the policy of every page
  std::span<const PageScriptHashes> page_hashes;    // added to the policy of their page only
};

// The shipped table.
const EmbeddedAssets& embedded_assets();

}  // namespace dw
