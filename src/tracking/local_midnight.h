#pragma once
// The instant at which a local day begins at 00:00:00 on the wall clock, where that exists.

#include <optional>

#include "core/datetime.h"

namespace dw {

// The earlier instant when 00:00 happens twice (clocks set back at midnight); absent when it
// never happens (clocks set forward across midnight).
std::optional<DateTime> resolve_local_midnight(const Day& day);

}  // namespace dw
