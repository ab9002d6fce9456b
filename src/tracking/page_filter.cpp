#include "tracking/page_filter.h"

namespace dw {

bool domain_blacklisted(const std::string& domain, const std::vector<std::string>& blacklist) {
  for (const std::string& entry : blacklist) {
    if (domain == entry) return true;
    if (domain.size() > entry.size() && domain.ends_with(entry) &&
        domain[domain.size() - entry.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

FilteredPage filter_page(bool record_url, const std::vector<std::string>& blacklist,
                         const std::optional<std::string>& domain,
                         const std::optional<std::string>& title) {
  if (!record_url) return {};
  FilteredPage page;
  if (domain && !domain_blacklisted(*domain, blacklist)) page.domain = domain;
  page.title = title;
  return page;
}

}  // namespace dw
