#include "reports/web_stats.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "core/saturating.h"
#include "reports/event_scan.h"

namespace dw {

namespace {

struct Visits {
  int64_t seconds = 0;
  int64_t count = 0;
  bool timed = false;  // some visit has a readable length: without one there is no time to show
};

void add_visit(Visits& v, const ScannedEvent& e) {
  v.seconds = saturating_add(v.seconds, e.seconds);
  v.count = saturating_add(v.count, 1);
  v.timed = v.timed || e.timed;
}

// The database's TRIM: only the space character is trimmed.
bool blank(std::string_view title) { return title.find_first_not_of(' ') == std::string::npos; }

template <class Stat>
void sort_longest_first(std::vector<Stat>& stats) {
  std::stable_sort(stats.begin(), stats.end(), [](const Stat& a, const Stat& b) {
    return a.duration_seconds > b.duration_seconds;
  });
}

}  // namespace

Result<std::vector<DomainStat>> domain_stats(Database& db, const Day& first, const Day& last) {
  std::map<std::string, Visits, std::less<>> domains;
  {
    auto conn = db.lock();
    DW_CHECK(scan_events(conn, first, last, web_events(), [&](const ScannedEvent& e) {
      auto it = domains.find(*e.domain);
      if (it == domains.end()) it = domains.emplace(std::string(*e.domain), Visits{}).first;
      add_visit(it->second, e);
    }));
  }
  std::vector<DomainStat> out;
  for (auto& [domain, visits] : domains) {
    if (!visits.timed) continue;
    out.push_back({domain, std::nullopt, visits.seconds, visits.count});
  }
  sort_longest_first(out);
  return out;
}

Result<std::vector<PageStat>> page_stats(Database& db, const Day& first, const Day& last) {
  std::map<std::pair<std::string, std::string>, Visits> pages;
  {
    auto conn = db.lock();
    DW_CHECK(scan_events(conn, first, last, web_events(), [&](const ScannedEvent& e) {
      if (!e.page_title || blank(*e.page_title)) return;
      add_visit(pages[{std::string(*e.domain), std::string(*e.page_title)}], e);
    }));
  }
  std::vector<PageStat> out;
  for (auto& [page, visits] : pages) {
    if (!visits.timed) continue;
    out.push_back({page.first, page.second, visits.seconds, visits.count});
  }
  sort_longest_first(out);
  return out;
}

}  // namespace dw
