#pragma once
// What the achievements and the daily quests measure of the recorded activity. Every figure
// classifies an event once, by the category choice the reports use (cat_other when nothing
// classifies it), and finds the events of a local day by the bounds of that day on their start,
// so the tray, the check-in, the reports and these figures agree. The query_* functions take the
// connection lock for their own reading and never fail: what cannot be read counts 0.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/app_usage.h"
#include "storage/database.h"
#include "storage/report_records.h"

namespace dw {

// The figures of one local day.
struct DayMeasures {
  int64_t active_sec = 0;  // non-idle seconds, every event once
  int64_t focus_sec = 0;   // of which in a focus category
  double efficiency = 0.0;
  int64_t app_count = 0;                 // applications with non-idle events
  std::vector<CategoryStat> categories;  // non-idle seconds per category
  std::vector<AppUsage> usage;           // per application
};

// The caller holds the connection.
Result<DayMeasures> day_measures(Database::Conn& conn, const Day& day);
// Non-idle seconds of the applications whose process name contains `pattern`, in the database's
// LIKE ('%' and '_' as wildcards, ASCII letters without case).
int64_t app_seconds_of(const DayMeasures& day, std::string_view pattern);
int64_t category_seconds_of(const DayMeasures& day, std::string_view category_id);

// The figures of all recorded time.
struct AllTimeMeasures {
  int64_t active_sec = 0;
  int64_t focus_sec = 0;
  int64_t night_focus_sec = 0;  // focus seconds of events starting at 22:00 local time or later
  bool any_activity = false;
  std::vector<std::string> active_days;  // local dates with non-idle events, ascending
};

// The caller holds the connection.
Result<AllTimeMeasures> measure_all_time(Database::Conn& conn);

// Ids of the applications whose time is focus time. The caller holds the connection.
Result<std::unordered_set<std::string>> focus_app_ids(Database::Conn& conn);

// `date` is a local "%Y-%m-%d" day; a text that is no such day measures nothing.
int64_t query_usage_days(Database& db);
int64_t query_day_active_seconds(Database& db, std::string_view date);
double query_day_efficiency(Database& db, std::string_view date);
int64_t query_day_app_seconds(Database& db, std::string_view date, std::string_view pattern);
int64_t query_day_category_seconds(Database& db, std::string_view date,
                                   std::string_view category_id);
int64_t query_day_app_count(Database& db, std::string_view date);
int64_t query_day_category_count(Database& db, std::string_view date);
int64_t query_total_focus_seconds(Database& db);
int64_t query_day_focus_seconds(Database& db, std::string_view date);

}  // namespace dw
