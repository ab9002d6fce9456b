#pragma once
// The policy served with every embedded page.

#include <span>
#include <string>
#include <string_view>

#include "config/deployment.h"

namespace dw {

// Six directives in a fixed order, "; " between them, no trailing separator.
std::string build_content_security_policy(const Deployment& deployment);

// Adds each hash (a quoted "'sha256-...'" source) to "script-src" after its existing sources,
// skipping hashes already there. A policy without "script-src" comes back unchanged.
std::string add_script_hashes(std::string_view policy, std::span<const std::string_view> hashes);

}  // namespace dw
