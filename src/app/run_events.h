#pragma once
// The run-event handler: closing the main window hides it to the tray, reopening brings it
// back, and the exit is recorded once in the exit markers.

#include "platform/platform.h"

namespace dw {

class ExitTracker;

// On the main thread, for every run event. `exit_tracker` may be null (no markers kept).
void handle_run_event(Platform& platform, ExitTracker* exit_tracker, const RunEvent& event);

}  // namespace dw
