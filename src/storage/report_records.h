#pragma once
// The rows that reports are made of (applications ranked by time, time per category, per day,
// per hour, per week, per page and domain, export rows) and the two aggregate tables kept for
// backups, with their JSON forms and the query-row forms their readers expect.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/result.h"
#include "storage/statement.h"

namespace dw {

// `part` as a percentage of `whole`; 0 when `whole` is not positive.
double percent_of(int64_t part, int64_t whole);

// Second counts are signed in memory and written as unsigned; a negative count (stored ends
// before their starts) is written as 0.

struct TopApp {
  std::string app_id;
  std::string process_name;
  std::string display_name;
  std::optional<std::string> icon_path;
  int64_t total_seconds = 0;
  double percentage = 0.0;
};

Json to_json(const TopApp& app);
Json write_top_apps_json(const std::vector<TopApp>& apps);
// Adds "topApps".
void write_top_apps_field(Json& object, const std::vector<TopApp>& apps);
// app_id, process_name, display_name, icon_path, seconds, grand total of the report (when it
// cannot be read, the application's own seconds stand in for it).
Result<TopApp> map_top_app_row(const Row& row);

struct CategoryStat {
  std::string category_id;
  std::string name;
  std::string color;
  int64_t total_seconds = 0;
  double percentage = 0.0;
};

Json to_json(const CategoryStat& stat);
// Adds "categoryBreakdown".
void write_category_breakdown_field(Json& object, const std::vector<CategoryStat>& stats);
// category_id, name, color, seconds; the percentage is of `total`, the report's active time.
Result<CategoryStat> map_category_stat_row(const Row& row, int64_t total);

struct DailyStat {
  std::string date;
  int64_t total_active_sec = 0;
  int64_t total_idle_sec = 0;
  int64_t focus_sec = 0;
  double productivity_score = 0.0;
};

Json to_json(const DailyStat& stat);
inline Json write_daily_stat_json(const DailyStat& stat) { return to_json(stat); }
// Adds "dailyBreakdown".
void write_daily_breakdown_field(Json& object, const std::vector<DailyStat>& stats);
// date, active seconds, idle seconds; no focus time, score 0.7 for a day with active time.
Result<DailyStat> map_daily_stat_row(const Row& row);

struct HourlyBreakdown {
  int32_t hour = 0;
  double active_minutes = 0.0;
  double idle_minutes = 0.0;
};

Json to_json(const HourlyBreakdown& hour);
// One row per hour in [first_hour, end_hour) (kept within 0..24), seconds as minutes.
std::vector<HourlyBreakdown> build_hourly_breakdown(const std::array<int64_t, 24>& active,
                                                    const std::array<int64_t, 24>& idle,
                                                    int first_hour, int end_hour);

struct WeekStat {
  uint32_t week_number = 0;
  int64_t total_active_sec = 0;
  int64_t total_focus_sec = 0;
  double productivity_score = 0.0;
};

Json to_json(const WeekStat& stat);
// week-of-year text ("07"; 0 when it is not a number), active seconds.
Result<WeekStat> map_week_stat_row(const Row& row);

struct AppDayUsage {
  std::string date;
  int64_t duration_sec = 0;
};

Json to_json(const AppDayUsage& usage);
// day, seconds.
Result<AppDayUsage> map_app_day_usage_row(const Row& row);

struct PageStat {
  std::string url_domain;
  std::string page_title;
  int64_t duration_seconds = 0;
  int64_t visit_count = 0;
};

Json to_json(const PageStat& stat);
// url_domain, page_title, seconds, number of events.
Result<PageStat> map_page_stat_row(const Row& row);

struct DomainStat {
  std::string url_domain;
  std::optional<std::string> page_title;  // always absent; the key is shared with PageStat
  int64_t duration_seconds = 0;
  int64_t visit_count = 0;
};

Json to_json(const DomainStat& stat);
// url_domain, seconds, number of events.
Result<DomainStat> map_domain_stat_row(const Row& row);

struct ExportRow {
  std::string date;
  std::string app_name;
  std::string category_name;
  int64_t duration_seconds = 0;
  double productivity_score = 0.0;
};

Json to_json(const ExportRow& row);
// date, display_name, category name, seconds, score.
Result<ExportRow> map_export_row(const Row& row);
// The export file's text: an indented array of ExportRow objects, "[]" when empty.
std::string write_export_rows_json(const std::vector<ExportRow>& rows);

struct DailyAgg {
  std::string date;
  int64_t total_active_sec = 0;
  int64_t total_idle_sec = 0;
  int64_t focus_sec = 0;
  double score_sum = 0.0;
  std::optional<std::string> top_app_ids;
  std::string updated_at;  // as stored
};

Json to_json(const DailyAgg& agg);
// date, total_active_sec, total_idle_sec, focus_sec, score_sum, top_app_ids, updated_at.
Result<DailyAgg> map_daily_agg_row(const Row& row);

struct HeatmapHourly {
  std::string date;
  int32_t hour = 0;
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
  double score_avg = 0.0;
};

Json to_json(const HeatmapHourly& cell);
// date, hour, active_sec, idle_sec, score_avg.
Result<HeatmapHourly> map_heatmap_hourly_row(const Row& row);

}  // namespace dw
