#pragma once
// Active time per category.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/result.h"
#include "storage/app_usage.h"
#include "storage/category_choice.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// The category choice and the category rows, read once for a whole report; each application's
// category is chosen once, however many days or groups its time is split into.
class CategoryBook {
 public:
  struct Look {
    std::string name;
    std::string color;
    double score_default = 0.0;
  };

  // The caller holds the connection.
  static Result<CategoryBook> load(Database::Conn& conn);

  // The category an application's time is shown under: its chosen category when that has a row,
  // else the fallback category.
  const std::string& shown_category(const AppUsage& app) const;
  // The row of a category, none when it has no row.
  const Look* look(std::string_view category_id) const;

  // One entry per category of the applications with active time to show (shows_active_time),
  // longest first, then by id; percentages are of `total_active_sec`.
  std::vector<CategoryStat> breakdown(const std::vector<AppUsage>& usage,
                                      int64_t total_active_sec) const;

 private:
  explicit CategoryBook(CategoryChooser chooser) : chooser_(std::move(chooser)) {}

  CategoryChooser chooser_;
  std::unordered_map<std::string, Look> looks_;
  mutable std::unordered_map<std::string, std::string> shown_;  // by app id
};

// CategoryBook::load(conn).breakdown(usage, total_active_sec). Unclassified time, and time of a
// category id without a row, is shown as the fallback category. The caller holds the connection.
Result<std::vector<CategoryStat>> category_breakdown(Database::Conn& conn,
                                                     const std::vector<AppUsage>& usage,
                                                     int64_t total_active_sec);

// Seconds of the entries whose category is a focus category.
int64_t focus_seconds_of(const std::vector<CategoryStat>& breakdown);

}  // namespace dw
