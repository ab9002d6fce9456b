#pragma once
// The focus-session step of a tracking pass: a switch to a blocked application or site is
// intercepted in the chosen mode and recorded as an interruption.

#include <chrono>
#include <string_view>

#include "core/clock.h"
#include "platform/platform.h"
#include "tracking/tracker.h"

namespace dw {

inline constexpr std::string_view kDistractionInterceptEvent = "distraction_intercept";
inline constexpr std::string_view kDistractionDetectedEvent = "distraction_detected";
// The same application and site is recorded at most once in this span of monotonic time.
inline constexpr std::chrono::seconds kInterruptionQuietSpan{60};
// How long hiding the front application waits for the main thread to name it.
inline constexpr std::chrono::milliseconds kHideFrontAppTimeout{500};

// Runs once per pass with the tracker lock held, after the focus streak step and only when no
// break is running.
void intercept_distraction(Tracker& tracker);

// Un-minimises, shows and focuses the main window; does nothing without one. Nothing is waited
// for and failures are ignored.
void bring_main_window_to_front(Platform& platform);

// Hides the application in front. The main thread names it (bounded by kHideFrontAppTimeout)
// and the hide itself is bounded too; without an answer nothing is hidden.
void hide_frontmost_app(Platform& platform, Clock& clock);

}  // namespace dw
