#include "config/serve_asset.h"

#include <zlib.h>

#include <optional>
#include <vector>

#include "config/content_security_policy.h"
#include "config/deployment.h"
#include "config/percent_decode.h"

namespace dw {

namespace {

std::optional<std::string> table_key(std::string_view path) {
  std::optional<std::string> key = percent_decode(path.substr(0, path.find_first_of("?#")));
  if (!key) return std::nullopt;
  if (!key->starts_with('/')) key->insert(key->begin(), '/');
  if (*key == "/") *key = "/index.html";
  return key;
}

std::optional<std::string> inflate(const EmbeddedAsset& asset) {
  std::string out(asset.size, '\0');
  uLongf size = asset.size;
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(asset.compressed.data()),
                 asset.compressed.size()) != Z_OK ||
      size != asset.size) {
    return std::nullopt;
  }
  return out;
}

std::string page_policy(const EmbeddedAssets& assets, std::string_view policy,
                        std::string_view key) {
  std::vector<std::string_view> hashes(assets.script_hashes.begin(), assets.script_hashes.end());
  for (const PageScriptHashes& page : assets.page_hashes) {
    if (page.path == key) hashes.insert(hashes.end(), page.hashes.begin(), page.hashes.end());
  }
  return add_script_hashes(policy, hashes);
}

}  // namespace

ServedAsset serve_asset(const EmbeddedAssets& assets, std::string_view policy,
                        std::string_view path) {
  ServedAsset served;
  served.mime_type = "text/plain";
  const std::optional<std::string> key = table_key(path);
  served.content_security_policy = page_policy(assets, policy, key.value_or(""));
  if (!key) return served;
  for (const EmbeddedAsset& asset : assets.assets) {
    if (asset.path != *key) continue;
    std::optional<std::string> body = inflate(asset);
    if (!body) {
      served.status = 500;
      return served;
    }
    served.status = 200;
    served.mime_type = std::string(asset.mime_type);
    served.body = std::move(*body);
    return served;
  }
  return served;
}

ServedAsset serve_asset(std::string_view path) {
  static const std::string policy = build_content_security_policy(kShippedDeployment);
  return serve_asset(embedded_assets(), policy, path);
}

}  // namespace dw
