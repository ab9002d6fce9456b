#include "reports/day_usage.h"

#include <string>
#include <unordered_map>

#include "core/saturating.h"
#include "reports/event_scan.h"

namespace dw {

namespace {

void add_to(AppUsage& u, int64_t idle, int64_t seconds) {
  if (idle == 0) {
    u.active_events = saturating_add(u.active_events, 1);
    u.active_sec = saturating_add(u.active_sec, seconds);
  } else if (idle == 1) {
    u.idle_sec = saturating_add(u.idle_sec, seconds);
  }
}

void add_to(AppUsage& sum, const AppUsage& part) {
  sum.active_events = saturating_add(sum.active_events, part.active_events);
  sum.active_sec = saturating_add(sum.active_sec, part.active_sec);
  sum.idle_sec = saturating_add(sum.idle_sec, part.idle_sec);
}

}  // namespace

Result<std::vector<DayUsage>> app_usage_by_day(Database::Conn& conn, const Day& first,
                                               const Day& last) {
  std::vector<AppUsage> apps;  // one per application, for its row
  std::unordered_map<std::string, size_t> slot;
  struct DayTally {
    Day day;
    std::vector<AppUsage> by_slot;
    std::vector<bool> seen;
  };
  std::vector<DayTally> days;
  std::string key;
  DW_CHECK(scan_events(conn, first, last, {}, [&](const ScannedEvent& e) {
    if (days.empty() || days.back().day != e.day) days.push_back({e.day, {}, {}});
    key.assign(e.app_id);
    auto [it, added] = slot.try_emplace(key, apps.size());
    if (added) {
      apps.emplace_back();
      apps.back().app_id = key;
    }
    DayTally& day = days.back();
    if (day.by_slot.size() <= it->second) {
      day.by_slot.resize(apps.size());
      day.seen.resize(apps.size());
    }
    day.seen[it->second] = true;
    add_to(day.by_slot[it->second], e.idle, e.seconds);
  }));
  DW_CHECK(attach_app_rows(conn, apps));
  std::vector<DayUsage> out;
  out.reserve(days.size());
  for (DayTally& tally : days) {
    DayUsage day{tally.day, {}};
    for (size_t i = 0; i < tally.by_slot.size(); ++i) {
      if (!tally.seen[i]) continue;
      AppUsage u = apps[i];
      add_to(u, tally.by_slot[i]);
      day.apps.push_back(std::move(u));
    }
    out.push_back(std::move(day));
  }
  return out;
}

std::vector<AppUsage> merged_usage(const std::vector<DayUsage>& days) {
  std::vector<AppUsage> out;
  std::unordered_map<std::string, size_t> slot;
  for (const DayUsage& day : days) {
    for (const AppUsage& u : day.apps) {
      auto [it, added] = slot.try_emplace(u.app_id, out.size());
      if (added) {
        out.push_back(u);
      } else {
        add_to(out[it->second], u);
      }
    }
  }
  return out;
}

}  // namespace dw
