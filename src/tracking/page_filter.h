#pragma once
// What of a browser page may be stored: nothing when URLs are not recorded, and no domain that a
// blacklist entry names (the entry itself or any of its sub-domains).

#include <optional>
#include <string>
#include <vector>

namespace dw {

struct FilteredPage {
  std::optional<std::string> domain;
  std::optional<std::string> title;
  friend bool operator==(const FilteredPage&, const FilteredPage&) = default;
};

// Entries are compared byte for byte, as stored.
bool domain_blacklisted(const std::string& domain, const std::vector<std::string>& blacklist);

// The title stays when only the domain is blacklisted.
FilteredPage filter_page(bool record_url, const std::vector<std::string>& blacklist,
                         const std::optional<std::string>& domain,
                         const std::optional<std::string>& title);

}  // namespace dw
