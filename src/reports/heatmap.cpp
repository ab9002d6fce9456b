#include "reports/heatmap.h"

#include <array>
#include <ctime>
#include <optional>

#include "core/log.h"
#include "core/log_targets.h"
#include "core/saturating.h"
#include "reports/event_scan.h"
#include "reports/hourly_breakdown.h"
#include "storage/record_json.h"

namespace dw {

namespace {

long utc_offset_at(int64_t seconds) {
  const time_t t = static_cast<time_t>(seconds);
  struct tm tm {};
  if (localtime_r(&t, &tm) == nullptr) return 0;
  return tm.tm_gmtoff;
}

// The local hour of instants of one day. A day of 24 hours with one offset throughout has its
// hours every 3600 s from its start; other days (clock changes) take their hour bounds one by one.
class HoursOfDay {
 public:
  explicit HoursOfDay(const Day& day) {
    start_ = local_day_start(day).seconds;
    const int64_t end = local_day_start(add_days(day, 1)).seconds;
    if (end - start_ != 24 * 3600 || utc_offset_at(start_) != utc_offset_at(end - 1)) {
      const auto bounds = local_hour_bounds(day);
      for (size_t h = 0; h < bounds.size(); ++h) bounds_[h] = bounds[h].seconds;
      regular_ = false;
    }
  }

  uint32_t hour_of(int64_t seconds) const {
    if (regular_) {
      if (seconds < start_) return 0;
      return static_cast<uint32_t>(std::min<int64_t>((seconds - start_) / 3600, 23));
    }
    uint32_t hour = 0;
    for (uint32_t h = 1; h < 24; ++h) {
      if (bounds_[h] <= seconds) hour = h;
    }
    return hour;
  }

 private:
  int64_t start_ = 0;
  bool regular_ = true;
  std::array<int64_t, 25> bounds_{};
};

struct CellTally {
  bool seen = false;
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
  int64_t events = 0;
  int64_t active_events = 0;
};

}  // namespace

Json to_json(const HeatmapCell& c) {
  return Json::object({{"hour", c.hour},
                       {"activeSec", unsigned_seconds(c.active_sec)},
                       {"idleSec", unsigned_seconds(c.idle_sec)},
                       {"productivityScore", c.productivity_score}});
}

Json to_json(const HeatmapDay& d) {
  return Json::object({{"date", d.date}, {"hours", json_array_of(d.hours)}});
}

Result<std::vector<HeatmapDay>> heatmap(Database& db, const Day& first, const Day& last) {
  std::vector<HeatmapDay> out;
  std::optional<HoursOfDay> hours;
  std::array<CellTally, 24> cells{};
  std::optional<Day> current;
  const auto close_day = [&] {
    if (!current) return;
    HeatmapDay day{format_day(*current), {}};
    for (uint32_t h = 0; h < 24; ++h) {
      const CellTally& c = cells[h];
      if (!c.seen) continue;
      const double share = static_cast<double>(c.active_events) / static_cast<double>(c.events);
      day.hours.push_back({h, c.active_sec, c.idle_sec, 0.7 * share});
    }
    if (!day.hours.empty()) out.push_back(std::move(day));
    cells = {};
  };
  auto conn = db.lock();
  DW_CHECK(scan_events(conn, first, last, {}, [&](const ScannedEvent& e) {
    if (!e.start) return;
    if (!current || *current != e.day) {
      close_day();
      current = e.day;
      hours.emplace(e.day);
    }
    CellTally& c = cells[hours->hour_of(*e.start)];
    c.seen = true;
    c.events = saturating_add(c.events, 1);
    if (e.idle == 0) {
      c.active_events = saturating_add(c.active_events, 1);
      c.active_sec = saturating_add(c.active_sec, e.seconds);
    } else if (e.idle == 1) {
      c.idle_sec = saturating_add(c.idle_sec, e.seconds);
    }
  }));
  close_day();
  log::info(kDatabaseLogTarget, "[Database] get_heatmap: {} - {}, found {} days", format_day(first),
            format_day(last), out.size());
  return out;
}

}  // namespace dw
