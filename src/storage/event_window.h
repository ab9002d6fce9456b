#pragma once
// The span of time a report covers: from the first instant of its first local day to the first
// instant of the day after its last. An event belongs to the local day it starts in, so every
// report selects "ts_start >= start AND ts_start < end", which the index on ts_start serves.

#include <string>

#include "core/datetime.h"

namespace dw {

// Bounds as texts compared with the stored start texts.
struct EventWindow {
  std::string start;
  std::string end;  // exclusive
};

EventWindow day_window(const Day& day);
// Both days included; a first day after the last gives an empty window.
EventWindow days_window(const Day& first, const Day& last);

// The stored text that bounds an instant in a comparison with stored start texts; past year 9999
// a text above every four-digit year, as the stored form of such years would sort first.
std::string bound_text(const DateTime& t);

}  // namespace dw
