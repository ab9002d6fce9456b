#include "config/package_details.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <tuple>

#include "config/app_config.h"

namespace dw {

namespace {

bool parse_number(std::string_view part, std::uint64_t& out) {
  if (part.empty() || (part.size() > 1 && part[0] == '0')) return false;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
  return ec == std::errc() && end == part.data() + part.size();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool valid_identifiers(std::string_view text) {
  if (text.empty()) return false;
  std::size_t run = 0;
  for (char c : text) {
    if (c == '.') {
      if (run == 0) return false;
      run = 0;
    } else if (is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-') {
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

std::strong_ordering precedence(const SemanticVersion& a, const SemanticVersion& b) {
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch);
      c != 0) {
    return c;
  }
  if (a.pre_release.empty() || b.pre_release.empty()) {
    return a.pre_release.empty() <=> b.pre_release.empty();
  }
  std::string_view x = a.pre_release;
  std::string_view y = b.pre_release;
  while (!x.empty() && !y.empty()) {
    const std::string_view p = x.substr(0, x.find('.'));
    const std::string_view q = y.substr(0, y.find('.'));
    x.remove_prefix(std::min(x.size(), p.size() + 1));
    y.remove_prefix(std::min(y.size(), q.size() + 1));
    const bool p_number = std::all_of(p.begin(), p.end(), is_digit);
    const bool q_number = std::all_of(q.begin(), q.end(), is_digit);
    std::strong_ordering c = std::strong_ordering::equal;
    if (p_number && q_number) {
      // Without leading zeros a longer number is larger; same length compares as text.
      c = p.size() != q.size() ? p.size() <=> q.size() : p <=> q;
    } else if (p_number != q_number) {
      c = q_number <=> p_number;
    } else {
      c = p <=> q;
    }
    if (c != 0) return c;
  }
  return !x.empty() <=> !y.empty();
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
