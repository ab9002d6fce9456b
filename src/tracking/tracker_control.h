#pragma once
// Turning tracking on and off, and the settings the tracker works with. Each call expects the
// tracker lock to be held by the caller.

#include <cstdint>

#include "storage/settings.h"
#include "tracking/tracker.h"

namespace dw {

// The bounds the tracker puts on the stored settings: a pass at least every hour and at most five
// times a second, and an idle threshold of at most a day (0 makes every pass idle).
inline constexpr uint64_t kMinSampleIntervalMs = 200;
inline constexpr uint64_t kMaxSampleIntervalMs = 3'600'000;
inline constexpr uint64_t kMaxIdleThresholdSecs = 86'400;

// Turns tracking on with the stored settings; nothing happens when it is on already. The first
// pass after a start opens an event, whatever was in front before.
void start_tracker(Tracker& tracker);
// Turns tracking off and closes the open event now. The streak ends too: time across a stop is
// never continuous use.
void stop_tracker(Tracker& tracker);
// Takes effect from the next pass, running or not.
void apply_settings_to_tracker(Tracker& tracker, const Settings& settings);

}  // namespace dw
