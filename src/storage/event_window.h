#pragma once
// The span of time a report covers: from the first instant of its first local day to the first
// instant of the day after its last. An event belongs to the local day it starts in, so every
// report selects "ts_start >= start AND ts_start < end", which the index on ts_start serves.

#include "core/datetime.h"

namespace dw {

struct EventWindow {
  DateTime start;
  DateTime end;  // exclusive
};

EventWindow day_window(const Day& day);
// Both days included; a first day after the last gives an empty window.
EventWindow days_window(const Day& first, const Day& last);

}  // namespace dw
