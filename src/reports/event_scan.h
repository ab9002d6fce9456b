#pragma once
// The activity events of a range of local days, read in one pass in start order, each with the
// local day it starts in: an index range scan on ts_start, and an event belongs wholly to the day
// its start falls in. Every report over days is made from this pass.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/datetime.h"
#include "core/result.h"
#include "storage/database.h"

namespace dw {

struct ScannedEvent {
  Day day;
  std::string_view app_id;
  int64_t idle = 0;  // 0 active, 1 idle, 2 for any other stored value (neither)
  // Whole Unix seconds of the end minus those of the start; 0 when a time cannot be read.
  int64_t seconds = 0;
  bool timed = false;            // both times could be read
  std::optional<int64_t> start;  // Unix seconds of the start; absent when it cannot be read
  std::optional<std::string_view> domain;      // read only for web events
  std::optional<std::string_view> page_title;  // read only for web events
};

struct EventFilter {
  std::optional<std::string> app_id;  // only this application's active events
  bool web_only = false;              // only active events with a domain
};

inline EventFilter web_events() {
  EventFilter filter;
  filter.web_only = true;
  return filter;
}

inline EventFilter active_events_of(std::string app_id) {
  EventFilter filter;
  filter.app_id = std::move(app_id);
  return filter;
}

using EventVisitor = std::function<void(const ScannedEvent&)>;

// Days `first` to `last`, both included; nothing when `first` is after `last`. A failing read is
// an error, never a shorter answer. The caller holds the connection.
Result<void> scan_events(Database::Conn& conn, const Day& first, const Day& last,
                         const EventFilter& filter, const EventVisitor& visit);

}  // namespace dw
