#include "storage/category_choice.h"

#include <algorithm>
#include <utility>

#include "core/ascii_lower.h"
#include "storage/sql_like.h"
#include "storage/statement.h"

namespace dw {

bool is_focus_category(std::string_view category_id) {
  return std::find(kFocusCategories.begin(), kFocusCategories.end(), category_id) !=
         kFocusCategories.end();
}

Result<CategoryChooser> CategoryChooser::load(Database::Conn& conn) {
  CategoryChooser chooser;
  // length() counts characters, as the pattern's length is meant.
  DW_TRY(auto rules,
         query_skip(conn,
                    "SELECT pattern, category_id FROM rules WHERE match_type = 'process' "
                    "AND enabled = 1 AND category_id IS NOT NULL AND category_id <> '' "
                    "ORDER BY length(pattern) DESC, rule_id",
                    [](const Row& row) -> Result<ProcessRule> {
                      ProcessRule rule;
                      DW_TRY(rule.pattern, row.text(0));
                      DW_TRY(rule.category_id, row.text(1));
                      return rule;
                    }));
  for (ProcessRule& rule : rules) {
    rule.has_wildcards = rule.pattern.find_first_of("%_") != std::string::npos ||
                         rule.pattern.find('\0') != std::string::npos;
    rule.folded_pattern = ascii_lower(rule.pattern);
  }
  chooser.rules_ = std::move(rules);
  DW_TRY(auto overrides,
         query_skip(conn, "SELECT app_id, category_id FROM user_app_categories",
                    [](const Row& row) -> Result<std::pair<std::string, std::string>> {
                      DW_TRY(std::string app_id, row.text(0));
                      DW_TRY(std::string category_id, row.text(1));
                      return std::pair{std::move(app_id), std::move(category_id)};
                    }));
  for (auto& [app_id, category_id] : overrides) {
    chooser.overrides_.emplace(std::move(app_id), std::move(category_id));
  }
  return chooser;
}

std::optional<std::string> CategoryChooser::category_of(const std::string& app_id,
                                                        std::string_view process_name,
                                                        std::string_view display_name) const {
  if (auto it = overrides_.find(app_id); it != overrides_.end()) return it->second;
  const std::string process = ascii_lower(process_name);
  const std::string display = ascii_lower(display_name);
  for (const ProcessRule& rule : rules_) {
    bool found;
    if (rule.has_wildcards) {
      const std::string like = "%" + rule.pattern + "%";
      found = sql_like(like, process_name) || sql_like(like, display_name);
    } else {
      found = process.find(rule.folded_pattern) != std::string::npos ||
              display.find(rule.folded_pattern) != std::string::npos;
    }
    if (found) return rule.category_id;
  }
  return std::nullopt;
}

}  // namespace dw
