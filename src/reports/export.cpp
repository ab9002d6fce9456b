#include "reports/export.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <tuple>

#include "core/date_argument.h"
#include "reports/day_usage.h"
#include "storage/category_breakdown.h"
#include "storage/category_choice.h"
#include "storage/record_json.h"

namespace dw {

namespace {

std::optional<Day> date_or_none(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  auto day = parse_date_argument(*text);
  if (!day.ok()) return std::nullopt;
  return *day;
}

// Fixed digits after the point, rounded to nearest with ties to even on the exact binary value.
void append_fixed(std::string& out, double value, int digits) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, digits);
  if (ec == std::errc()) out.append(buf, end);
}

}  // namespace

ExportRange export_range(const std::optional<std::string>& start_date,
                         const std::optional<std::string>& end_date, const Clock& clock) {
  const Day now = today(clock);
  return {date_or_none(start_date).value_or(add_days(now, -30)),
          date_or_none(end_date).value_or(now)};
}

Result<std::vector<ExportRow>> export_rows(Database& db, const ExportRange& range) {
  auto conn = db.lock();
  DW_TRY(const std::vector<DayUsage> days, app_usage_by_day(conn, range.first, range.last));
  DW_TRY(const CategoryBook book, CategoryBook::load(conn));
  std::vector<ExportRow> rows;
  for (auto day = days.rbegin(); day != days.rend(); ++day) {
    std::vector<const AppUsage*> apps;
    for (const AppUsage& u : day->apps) {
      if (shows_active_time(u)) apps.push_back(&u);
    }
    std::sort(apps.begin(), apps.end(), [](const AppUsage* a, const AppUsage* b) {
      return std::tie(b->active_sec, a->display_name, a->app_id) <
             std::tie(a->active_sec, b->display_name, b->app_id);
    });
    const std::string date = format_day(day->day);
    for (const AppUsage* u : apps) {
      const CategoryBook::Look* look = book.look(book.shown_category(*u));
      rows.push_back({date, u->display_name,
                      look != nullptr ? look->name : std::string(kFallbackCategoryName),
                      u->active_sec, look != nullptr ? look->score_default : 0.0});
    }
  }
  return rows;
}

std::string csv_name(std::string_view name) {
  std::string field;
  bool quoted = false;
  for (char c : name) {
    if (c == ',') {
      field += ';';
    } else if (c == '\r' || c == '\n') {
      field += ' ';
    } else {
      if (c == '"') {
        quoted = true;
        field += '"';
      }
      field += c;
    }
  }
  return quoted ? '"' + field + '"' : field;
}

std::string export_csv(const std::vector<ExportRow>& rows) {
  size_t size = 80;
  for (const ExportRow& row : rows) size += 64 + row.app_name.size() + row.category_name.size();
  std::string out;
  out.reserve(size);  // one allocation: growing a large text costs more than writing it
  out += "日期,应用名称,分类,时长(秒),时长(分钟),效率评分\n";
  for (const ExportRow& row : rows) {
    const uint64_t seconds = unsigned_seconds(row.duration_seconds);
    out += row.date;
    out += ',';
    out += csv_name(row.app_name);
    out += ',';
    out += csv_name(row.category_name);
    out += ',';
    out += std::to_string(seconds);
    out += ',';
    append_fixed(out, static_cast<double>(seconds) / 60.0, 1);
    out += ',';
    append_fixed(out, row.productivity_score, 2);
    out += '\n';
  }
  return out;
}

}  // namespace dw
