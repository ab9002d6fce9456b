#pragma once
// One pass of the tracking loop: look at the desktop, then extend the open activity event or
// close it and open the next, split it at local midnight, count the streak of active use that
// raises milestones, and check for distractions during a focus session.

#include "tracking/tracker.h"

namespace dw {

// Runs with the tracker lock held; takes the database lock per statement.
void run_tracking_pass(Tracker& tracker);

}  // namespace dw
