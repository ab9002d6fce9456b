#include "storage/category_breakdown.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/saturating.h"
#include "storage/statement.h"

namespace dw {

Result<CategoryBook> CategoryBook::load(Database::Conn& conn) {
  DW_TRY(CategoryChooser chooser, CategoryChooser::load(conn));
  CategoryBook book(std::move(chooser));
  DW_TRY(auto rows,
         query_skip(conn, "SELECT category_id, name, color, score_default FROM categories",
                    [](const Row& row) -> Result<std::pair<std::string, Look>> {
                      std::pair<std::string, Look> out;
                      DW_TRY(out.first, row.text(0));
                      DW_TRY(out.second.name, row.text(1));
                      DW_TRY(out.second.color, row.text(2));
                      DW_TRY(out.second.score_default, row.real(3));
                      return out;
                    }));
  for (auto& [id, look] : rows) book.looks_.emplace(std::move(id), std::move(look));
  return book;
}

const std::string& CategoryBook::shown_category(const AppUsage& app) const {
  auto it = shown_.find(app.app_id);
  if (it != shown_.end()) return it->second;
  std::string id = chooser_.category_of(app.app_id, app.process_name, app.display_name)
                       .value_or(std::string(kFallbackCategoryId));
  if (!looks_.contains(id)) id = kFallbackCategoryId;
  return shown_.emplace(app.app_id, std::move(id)).first->second;
}

const CategoryBook::Look* CategoryBook::look(std::string_view category_id) const {
  auto it = looks_.find(std::string(category_id));
  return it == looks_.end() ? nullptr : &it->second;
}

std::vector<CategoryStat> CategoryBook::breakdown(const std::vector<AppUsage>& usage,
                                                  int64_t total_active_sec) const {
  std::map<std::string, int64_t> seconds;
  for (const AppUsage& u : usage) {
    if (!shows_active_time(u)) continue;
    int64_t& sum = seconds[shown_category(u)];
    sum = saturating_add(sum, u.active_sec);
  }
  std::vector<CategoryStat> stats;
  for (const auto& [id, secs] : seconds) {
    const Look* row = look(id);
    CategoryStat s;
    s.category_id = id;
    s.name = row != nullptr ? row->name : std::string(kFallbackCategoryName);
    s.color = row != nullptr ? row->color : std::string(kFallbackCategoryColor);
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

Result<std::vector<CategoryStat>> category_breakdown(Database::Conn& conn,
                                                     const std::vector<AppUsage>& usage,
                                                     int64_t total_active_sec) {
  DW_TRY(const CategoryBook book, CategoryBook::load(conn));
  return book.breakdown(usage, total_active_sec);
}

int64_t focus_seconds_of(const std::vector<CategoryStat>& breakdown) {
  int64_t focus = 0;
  for (const CategoryStat& stat : breakdown) {
    if (is_focus_category(stat.category_id)) focus = saturating_add(focus, stat.total_seconds);
  }
  return focus;
}

}  // namespace dw
