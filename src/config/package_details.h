#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.h"

namespace dw {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;  // after "-", empty when none
  std::string build;        // after "+", empty when none
};

// "MAJOR.MINOR.PATCH[-PRE][+BUILD]": numbers without leading zeros, identifiers of
// [0-9A-Za-z-] joined by dots.
Result<SemanticVersion> parse_semantic_version(std::string_view text);
// Precedence: numbers first; a pre-release ranks below its release, compared identifier by
// identifier (numeric ones as numbers, below alphanumeric ones); the build part does not count.
std::strong_ordering precedence(const SemanticVersion& a, const SemanticVersion& b);

struct PackageDetails {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string short_name;  // the build name
};

// The shipped details; fails only if the shipped version does not parse.
Result<PackageDetails> shipped_package_details();

}  // namespace dw
