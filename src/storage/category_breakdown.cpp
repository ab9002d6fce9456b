#include "storage/category_breakdown.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "core/saturating.h"
#include "storage/category_choice.h"
#include "storage/statement.h"

namespace dw {

namespace {

struct Look {
  std::string name;
  std::string color;
};

}  // namespace

Result<std::vector<CategoryStat>> category_breakdown(Database::Conn& conn,
                                                     const std::vector<AppUsage>& usage,
                                                     int64_t total_active_sec) {
  DW_TRY(CategoryChooser chooser, CategoryChooser::load(conn));
  DW_TRY(auto rows, query_skip(conn, "SELECT category_id, name, color FROM categories",
                               [](const Row& row) -> Result<std::pair<std::string, Look>> {
                                 std::pair<std::string, Look> out;
                                 DW_TRY(out.first, row.text(0));
                                 DW_TRY(out.second.name, row.text(1));
                                 DW_TRY(out.second.color, row.text(2));
                                 return out;
                               }));
  const std::map<std::string, Look> looks(rows.begin(), rows.end());

  std::map<std::string, int64_t> seconds;
  for (const AppUsage& u : usage) {
    if (!u.known || u.active_events == 0) continue;
    std::string id = chooser.category_of(u.app_id, u.process_name, u.display_name)
                         .value_or(std::string(kFallbackCategoryId));
    if (!looks.contains(id)) id = kFallbackCategoryId;
    int64_t& sum = seconds[id];
    sum = saturating_add(sum, u.active_sec);
  }

  std::vector<CategoryStat> stats;
  for (const auto& [id, secs] : seconds) {
    auto look = looks.find(id);
    CategoryStat s;
    s.category_id = id;
    s.name = look != looks.end() ? look->second.name : std::string(kFallbackCategoryName);
    s.color = look != looks.end() ? look->second.color : std::string(kFallbackCategoryColor);
    s.total_seconds = secs;
    s.percentage = percent_of(secs, total_active_sec);
    stats.push_back(std::move(s));
  }
  // Equal seconds keep the id order the map gave them.
  std::stable_sort(stats.begin(), stats.end(), [](const CategoryStat& a, const CategoryStat& b) {
    return a.total_seconds > b.total_seconds;
  });
  return stats;
}

int64_t focus_seconds_of(const std::vector<CategoryStat>& breakdown) {
  int64_t focus = 0;
  for (const CategoryStat& stat : breakdown) {
    if (is_focus_category(stat.category_id)) focus = saturating_add(focus, stat.total_seconds);
  }
  return focus;
}

}  // namespace dw
