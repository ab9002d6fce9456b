#pragma once
// The focus-session step of a tracking pass: a switch to a blocked application or site is
// intercepted in the chosen mode and recorded as an interruption.

#include "tracking/tracker.h"

namespace dw {

// Runs once per pass with the tracker lock held, after the focus streak step and only when no
// break is running.
void intercept_distraction(Tracker& tracker);

}  // namespace dw
