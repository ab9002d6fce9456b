#include "config/package_details.h"

#include <fmt/format.h>

#include <charconv>

#include "config/app_config.h"

namespace dw {

namespace {

bool parse_number(std::string_view part, std::uint64_t& out) {
  if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
  return ec == std::errc() && end == part.data() + part.size();
}

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t run = 0;
  for (char c : text) {
    if (c == '.') {
      if (run == 0) return false;
      run = 0;
    } else if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-') {
      ++run;
    } else {
      return false;
    }
  }
  return run > 0;
}

}  // namespace

Result<SemanticVersion> parse_semantic_version(std::string_view text) {
  const auto bad = [&] { return make_error(fmt::format("invalid semantic version: {}", text)); };
  SemanticVersion v;
  std::string_view rest = text;
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    if (!valid_identifiers(rest.substr(plus + 1))) return bad();
    v.build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
  }
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    if (!valid_identifiers(rest.substr(dash + 1))) return bad();
    v.pre_release = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
  }
  const auto dot1 = rest.find('.');
  const auto dot2 = dot1 == std::string_view::npos ? dot1 : rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return bad();
  if (!parse_number(rest.substr(0, dot1), v.major) ||
      !parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), v.minor) ||
      !parse_number(rest.substr(dot2 + 1), v.patch)) {
    return bad();
  }
  return v;
}

Result<PackageDetails> shipped_package_details() {
  DW_TRY(SemanticVersion version, parse_semantic_version(kAppVersion));
  return PackageDetails{
      .name = std::string(kProductName),
      .version = std::move(version),
      .authors = "Dayweaver Team",
      .description = "时间追踪与效率管理应用",
      .short_name = "dayweaver",
  };
}

}  // namespace dw
