#include "config/serve_asset.h"

#include <zlib.h>

#include <optional>
#include <vector>

#include "config/content_security_policy.h"
#include "config/deployment.h"

namespace dw {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> table_key(std::string_view path) {
  path = path.substr(0, path.find_first_of("?#"));
  std::string key;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      key += path[i];
      continue;
    }
    if (i + 2 >= path.size()) return std::nullopt;
    const int hi = hex_value(path[i + 1]);
    const int lo = hex_value(path[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    key += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  if (!key.starts_with('/')) key.insert(key.begin(), '/');
  if (key == "/") key = "/index.html";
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
