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
// Turns tracking off and closes the open event now, or at its last good end when the clock went
// back. The streak ends too: time across a stop is never continuous use.
void stop_tracker(Tracker& tracker);
// The wall clock stands behind the open event's last good end (its start, or the last pass that
// extended it): set back by a time correction or by hand. Ending the event now would end it
// before it began.
bool clock_went_back(const Tracker& tracker, const DateTime& now);
// Takes effect from the next pass, running or not.
void apply_settings_to_tracker(Tracker& tracker, const Settings& settings);

}  // namespace dw
