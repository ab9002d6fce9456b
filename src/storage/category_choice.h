#pragma once
// Which category an application's time falls in. One choice serves every report and the
// detected-applications list: the user's override, else the enabled process rule with a
// category whose pattern occurs (as the database's LIKE '%pattern%' would find it) in the
// process name or the shown name — the longest pattern, then the lowest rule id — else none.
// Each application gets exactly one category, so no time is counted twice.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "storage/database.h"

namespace dw {

inline constexpr std::string_view kFallbackCategoryId = "cat_other";
inline constexpr std::string_view kFallbackCategoryName = "其他";
inline constexpr std::string_view kFallbackCategoryColor = "#666666";
// The detected-applications list marks applications that nothing classifies with this id.
inline constexpr std::string_view kUnclassifiedAppCategoryId = "other";

inline constexpr std::array<std::string_view, 3> kFocusCategories = {"cat_dev", "cat_design",
                                                                     "cat_docs"};
bool is_focus_category(std::string_view category_id);

// The overrides and process rules read once, to classify many applications.
class CategoryChooser {
 public:
  // The caller holds the connection.
  static Result<CategoryChooser> load(Database::Conn& conn);

  // The override's category, else the best rule's; none when nothing classifies it.
  std::optional<std::string> category_of(const std::string& app_id, std::string_view process_name,
                                         std::string_view display_name) const;

 private:
  struct ProcessRule {
    std::string pattern;         // as stored
    std::string folded_pattern;  // ASCII lower case, for patterns without wildcards
    bool has_wildcards = false;
    std::string category_id;
  };
  std::vector<ProcessRule> rules_;  // best first
  std::unordered_map<std::string, std::string> overrides_;
};

}  // namespace dw
