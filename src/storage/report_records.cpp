#include "storage/report_records.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "storage/record_json.h"

namespace dw {

namespace {

// "07" → 7, "+7" → 7; empty, any other character or more than 32 bits → 0.
uint32_t parse_week_number(std::string_view text) {
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  if (first == last) return 0;
  uint32_t value = 0;
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last) return 0;
  return value;
}

}  // namespace

double percent_of(int64_t part, int64_t whole) {
  if (whole <= 0) return 0.0;
  return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

Json to_json(const TopApp& a) {
  return Json::object({{"appId", a.app_id},
                       {"processName", a.process_name},
                       {"displayName", a.display_name},
                       {"iconPath", a.icon_path},
                       {"totalSeconds", unsigned_seconds(a.total_seconds)},
                       {"percentage", a.percentage}});
}

Json write_top_apps_json(const std::vector<TopApp>& apps) { return json_array_of(apps); }

void write_top_apps_field(Json& object, const std::vector<TopApp>& apps) {
  object.add("topApps", write_top_apps_json(apps));
}

Result<TopApp> map_top_app_row(const Row& row) {
  TopApp a;
  DW_TRY(a.total_seconds, row.i64(4));
  int64_t grand_total = row.i64(5).value_or(a.total_seconds);
  DW_TRY(a.app_id, row.text(0));
  DW_TRY(a.process_name, row.text(1));
  DW_TRY(a.display_name, row.text(2));
  DW_TRY(a.icon_path, row.opt_text(3));
  a.percentage = percent_of(a.total_seconds, grand_total);
  return a;
}

Json to_json(const CategoryStat& s) {
  return Json::object({{"categoryId", s.category_id},
                       {"name", s.name},
                       {"color", s.color},
                       {"totalSeconds", unsigned_seconds(s.total_seconds)},
                       {"percentage", s.percentage}});
}

void write_category_breakdown_field(Json& object, const std::vector<CategoryStat>& stats) {
  object.add("categoryBreakdown", json_array_of(stats));
}

Result<CategoryStat> map_category_stat_row(const Row& row, int64_t total) {
  CategoryStat s;
  DW_TRY(s.total_seconds, row.i64(3));
  DW_TRY(s.category_id, row.text(0));
  DW_TRY(s.name, row.text(1));
  DW_TRY(s.color, row.text(2));
  s.percentage = percent_of(s.total_seconds, total);
  return s;
}

Json to_json(const DailyStat& s) {
  return Json::object({{"date", s.date},
                       {"totalActiveSec", unsigned_seconds(s.total_active_sec)},
                       {"totalIdleSec", unsigned_seconds(s.total_idle_sec)},
                       {"focusSec", unsigned_seconds(s.focus_sec)},
                       {"productivityScore", s.productivity_score}});
}

void write_daily_breakdown_field(Json& object, const std::vector<DailyStat>& stats) {
  object.add("dailyBreakdown", json_array_of(stats));
}

Result<DailyStat> map_daily_stat_row(const Row& row) {
  DailyStat s;
  DW_TRY(s.date, row.text(0));
  DW_TRY(s.total_active_sec, row.i64(1));
  DW_TRY(s.total_idle_sec, row.i64(2));
  s.focus_sec = 0;
  s.productivity_score = s.total_active_sec > 0 ? 0.7 : 0.0;
  return s;
}

Json to_json(const HourlyBreakdown& h) {
  return Json::object(
      {{"hour", h.hour}, {"activeMinutes", h.active_minutes}, {"idleMinutes", h.idle_minutes}});
}

std::vector<HourlyBreakdown> build_hourly_breakdown(const std::array<int64_t, 24>& active,
                                                    const std::array<int64_t, 24>& idle,
                                                    int first_hour, int end_hour) {
  first_hour = std::clamp(first_hour, 0, 24);
  end_hour = std::clamp(end_hour, 0, 24);
  std::vector<HourlyBreakdown> out;
  for (int h = first_hour; h < end_hour; ++h) {
    out.push_back({h, static_cast<double>(active[h]) / 60.0, static_cast<double>(idle[h]) / 60.0});
  }
  return out;
}

Json to_json(const WeekStat& s) {
  return Json::object({{"weekNumber", s.week_number},
                       {"totalActiveSec", unsigned_seconds(s.total_active_sec)},
                       {"totalFocusSec", unsigned_seconds(s.total_focus_sec)},
                       {"productivityScore", s.productivity_score}});
}

Result<WeekStat> map_week_stat_row(const Row& row) {
  WeekStat s;
  auto week = row.text(0);
  if (!week.ok()) return std::move(week).take_error();
  s.week_number = parse_week_number(*week);
  DW_TRY(s.total_active_sec, row.i64(1));
  s.total_focus_sec = 0;
  s.productivity_score = 0.7;
  return s;
}

Json to_json(const AppDayUsage& u) {
  return Json::object({{"date", u.date}, {"durationSec", u.duration_sec}});
}

Result<AppDayUsage> map_app_day_usage_row(const Row& row) {
  AppDayUsage u;
  DW_TRY(u.date, row.text(0));
  DW_TRY(u.duration_sec, row.i64(1));
  return u;
}

Json to_json(const PageStat& s) {
  return Json::object({{"urlDomain", s.url_domain},
                       {"pageTitle", s.page_title},
                       {"durationSeconds", s.duration_seconds},
                       {"visitCount", s.visit_count}});
}

Result<PageStat> map_page_stat_row(const Row& row) {
  PageStat s;
  DW_TRY(s.url_domain, row.text(0));
  DW_TRY(s.page_title, row.text(1));
  DW_TRY(s.duration_seconds, row.i64(2));
  DW_TRY(s.visit_count, row.i64(3));
  return s;
}

Json to_json(const DomainStat& s) {
  return Json::object({{"urlDomain", s.url_domain},
                       {"pageTitle", s.page_title},
                       {"durationSeconds", s.duration_seconds},
                       {"visitCount", s.visit_count}});
}

Result<DomainStat> map_domain_stat_row(const Row& row) {
  DomainStat s;
  DW_TRY(s.url_domain, row.text(0));
  DW_TRY(s.duration_seconds, row.i64(1));
  DW_TRY(s.visit_count, row.i64(2));
  return s;
}

Json to_json(const ExportRow& r) {
  return Json::object({{"date", r.date},
                       {"appName", r.app_name},
                       {"categoryName", r.category_name},
                       {"durationSeconds", unsigned_seconds(r.duration_seconds)},
                       {"productivityScore", r.productivity_score}});
}

Result<ExportRow> map_export_row(const Row& row) {
  ExportRow r;
  DW_TRY(r.date, row.text(0));
  DW_TRY(r.app_name, row.text(1));
  DW_TRY(r.category_name, row.text(2));
  DW_TRY(r.duration_seconds, row.i64(3));
  DW_TRY(r.productivity_score, row.real(4));
  return r;
}

std::string write_export_rows_json(const std::vector<ExportRow>& rows) {
  if (rows.empty()) return "[]";
  // Written directly rather than through Json values, into one allocation of about the final
  // size: an export holds thousands of rows, and growing a large text costs more than writing it.
  size_t size = 2;
  for (const ExportRow& r : rows) {
    size += 128 + r.date.size() + r.app_name.size() + r.category_name.size();
  }
  std::string out;
  out.reserve(size);
  out += "[\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const ExportRow& r = rows[i];
    out += "  {\n    \"date\": ";
    write_json_string(out, r.date);
    out += ",\n    \"appName\": ";
    write_json_string(out, r.app_name);
    out += ",\n    \"categoryName\": ";
    write_json_string(out, r.category_name);
    out += ",\n    \"durationSeconds\": ";
    out += std::to_string(unsigned_seconds(r.duration_seconds));
    out += ",\n    \"productivityScore\": ";
    write_json_real(out, r.productivity_score);
    out += i + 1 < rows.size() ? "\n  },\n" : "\n  }\n";
  }
  out += ']';
  return out;
}

Json to_json(const DailyAgg& a) {
  return Json::object({{"date", a.date},
                       {"totalActiveSec", a.total_active_sec},
                       {"totalIdleSec", a.total_idle_sec},
                       {"focusSec", a.focus_sec},
                       {"scoreSum", a.score_sum},
                       {"topAppIds", a.top_app_ids},
                       {"updatedAt", a.updated_at}});
}

Result<DailyAgg> map_daily_agg_row(const Row& row) {
  DailyAgg a;
  DW_TRY(a.date, row.text(0));
  DW_TRY(a.total_active_sec, row.i64(1));
  DW_TRY(a.total_idle_sec, row.i64(2));
  DW_TRY(a.focus_sec, row.i64(3));
  DW_TRY(a.score_sum, row.real(4));
  DW_TRY(a.top_app_ids, row.opt_text(5));
  DW_TRY(a.updated_at, row.text(6));
  return a;
}

Json to_json(const HeatmapHourly& c) {
  return Json::object({{"date", c.date},
                       {"hour", c.hour},
                       {"activeSec", c.active_sec},
                       {"idleSec", c.idle_sec},
                       {"scoreAvg", c.score_avg}});
}

Result<HeatmapHourly> map_heatmap_hourly_row(const Row& row) {
  HeatmapHourly c;
  DW_TRY(c.date, row.text(0));
  DW_TRY(c.hour, row.i32(1));
  DW_TRY(c.active_sec, row.i64(2));
  DW_TRY(c.idle_sec, row.i64(3));
  DW_TRY(c.score_avg, row.real(4));
  return c;
}

}  // namespace dw
