#pragma once
// The measures the achievement definitions name ("focus_sec", "active_streak", ...), taken for
// one evaluation pass on one connection and one local date. Each (measure, condition type) is
// taken at most once per pass; a count of days stops at the largest target still locked for it.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>

#include "core/datetime.h"
#include "gamification/day_metrics.h"
#include "storage/database.h"
#include "storage/gamification_records.h"

namespace dw {

class AchievementMetrics {
 public:
  // `caps`: per measure, the largest target still locked; counts of days stop there.
  AchievementMetrics(Database::Conn& conn, const Day& today, std::map<std::string, int64_t> caps)
      : conn_(conn), today_(today), caps_(std::move(caps)) {}

  static bool is_known(const std::string& metric);

  // The value of `metric` for a definition of `type`; absent when the measure could not be taken
  // at all this pass (the definition is then left as it is). An unknown measure is 0.
  std::optional<int64_t> value(const std::string& metric, AchievementConditionType type);

 private:
  std::optional<int64_t> compute(const std::string& metric, AchievementConditionType type);
  const DayMeasures* today_measures();
  const AllTimeMeasures* all_time();
  int64_t cap(const std::string& metric) const;
  int64_t single(std::string_view sql);

  int64_t active_streak();
  int64_t goal_streak(const std::string& metric);
  std::optional<int64_t> early_start_streak();
  std::optional<int64_t> efficiency_streak();
  int64_t comeback();
  std::optional<int64_t> longest_focus_session();

  Database::Conn& conn_;
  Day today_;
  std::map<std::string, int64_t> caps_;
  std::map<std::pair<std::string, AchievementConditionType>, std::optional<int64_t>> memo_;
  std::optional<Result<DayMeasures>> today_measures_;
  std::optional<Result<AllTimeMeasures>> all_time_;
};

}  // namespace dw
