#include "reports/top_apps.h"

#include <algorithm>

#include "core/saturating.h"

namespace dw {

std::vector<TopApp> rank_top_apps(const std::vector<AppUsage>& usage, uint64_t limit) {
  std::vector<TopApp> ranked;
  int64_t grand_total = 0;
  for (const AppUsage& u : usage) {
    if (!shows_active_time(u)) continue;
    ranked.push_back({u.app_id, u.process_name, u.display_name, u.icon_path, u.active_sec, 0.0});
    grand_total = saturating_add(grand_total, u.active_sec);
  }
  std::sort(ranked.begin(), ranked.end(), [](const TopApp& a, const TopApp& b) {
    if (a.total_seconds != b.total_seconds) return a.total_seconds > b.total_seconds;
    return a.app_id < b.app_id;
  });
  if (ranked.size() > limit) ranked.resize(static_cast<size_t>(limit));
  for (TopApp& app : ranked) app.percentage = percent_of(app.total_seconds, grand_total);
  return ranked;
}

Result<std::vector<TopApp>> top_apps_in_window(Database::Conn& conn, const EventWindow& window,
                                               uint64_t limit) {
  DW_TRY(auto usage, app_usage_in_window(conn, window));
  return rank_top_apps(usage, limit);
}

}  // namespace dw
