#include "config/content_security_policy.h"

#include <fmt/format.h>

#include <vector>

namespace dw {

std::string build_content_security_policy(const Deployment& d) {
  return fmt::format(
      "default-src 'self'; "
      "script-src 'self'; "
      "style-src 'self' 'unsafe-inline'; "
      "img-src 'self' asset: http://asset.localhost https://asset.localhost data: https://{} "
      "https://*.{} https://{}; "
      "connect-src 'self' https://{} https://*.{}; "
      "font-src 'self' data:",
      d.favicon_host, d.favicon_static_domain, d.second_icon_host, d.api_host, d.maker_domain);
}

namespace {

std::vector<std::string_view> split(std::string_view text, std::string_view sep) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto at = text.find(sep);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + sep.size());
  }
}

bool has_source(std::string_view directive, std::string_view source) {
  for (std::string_view token : split(directive, " ")) {
    if (token == source) return true;
  }
  return false;
}

}  // namespace

std::string add_script_hashes(std::string_view policy, std::span<const std::string_view> hashes) {
  std::string out;
  out.reserve(policy.size() + hashes.size() * 54);
  bool first = true;
  for (std::string_view directive : split(policy, "; ")) {
    if (!first) out += "; ";
    first = false;
    out += directive;
    if (directive != "script-src" && !directive.starts_with("script-src ")) continue;
    std::string added;
    for (std::string_view hash : hashes) {
      if (has_source(directive, hash) || has_source(added, hash)) continue;
      added += ' ';
      added += hash;
    }
    out += added;
  }
  return out;
}

}  // namespace dw
