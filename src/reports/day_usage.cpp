#include "reports/day_usage.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/saturating.h"
#include "core/string_hash.h"
#include "reports/event_scan.h"

namespace dw {

namespace {

struct Tally {
  int64_t events = 0;
  int64_t active_events = 0;
  int64_t timed_active_events = 0;
  int64_t active_sec = 0;
  int64_t idle_sec = 0;
};

void add_to(AppUsage& sum, const AppUsage& part) {
  sum.active_events = saturating_add(sum.active_events, part.active_events);
  sum.timed_active_events = saturating_add(sum.timed_active_events, part.timed_active_events);
  sum.active_sec = saturating_add(sum.active_sec, part.active_sec);
  sum.idle_sec = saturating_add(sum.idle_sec, part.idle_sec);
}

}  // namespace

Result<std::vector<DayUsage>> app_usage_by_day(Database::Conn& conn, const Day& first,
                                               const Day& last) {
  std::vector<AppUsage> apps;  // one per application, for its row
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> slot;
  struct DayTally {
    Day day;
    std::vector<Tally> by_slot;
  };
  std::vector<DayTally> days;
  DW_CHECK(scan_events(conn, first, last, {}, [&](const ScannedEvent& e) {
    if (days.empty() || days.back().day != e.day) days.push_back({e.day, {}});
    auto it = slot.find(e.app_id);
    if (it == slot.end()) {
      it = slot.emplace(std::string(e.app_id), apps.size()).first;
      apps.emplace_back();
      apps.back().app_id = e.app_id;
    }
    std::vector<Tally>& by_slot = days.back().by_slot;
    if (by_slot.size() <= it->second) by_slot.resize(apps.size());
    Tally& t = by_slot[it->second];
    ++t.events;
    if (e.idle == 0) {
      ++t.active_events;
      if (e.timed) ++t.timed_active_events;
      t.active_sec = saturating_add(t.active_sec, e.seconds);
    } else if (e.idle == 1) {
      t.idle_sec = saturating_add(t.idle_sec, e.seconds);
    }
  }));
  DW_CHECK(attach_app_rows(conn, apps));
  std::vector<DayUsage> out;
  out.reserve(days.size());
  for (const DayTally& tally : days) {
    DayUsage day{tally.day, {}};
    for (size_t i = 0; i < tally.by_slot.size(); ++i) {
      const Tally& t = tally.by_slot[i];
      if (t.events == 0) continue;
      AppUsage u = apps[i];
      u.active_events = t.active_events;
      u.timed_active_events = t.timed_active_events;
      u.active_sec = t.active_sec;
      u.idle_sec = t.idle_sec;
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
