#pragma once
// The one background task that runs a tracking pass every sample interval while tracking is on,
// and ends at the first pass after tracking was turned off.

#include <atomic>
#include <memory>
#include <stop_token>

#include "core/fair_mutex.h"
#include "core/task_runtime.h"
#include "tracking/tracker.h"

namespace dw {

using SharedTracker = std::shared_ptr<FairLock<Tracker>>;
// True while a loop task exists.
using LoopStartedFlag = std::shared_ptr<std::atomic<bool>>;

// The task's body. Holds the tracker lock for each whole pass, never while it sleeps; clears
// `started` under the lock as it ends, so a start that follows always spawns a new task.
void run_tracking_loop(std::stop_token stop, SharedTracker tracker, LoopStartedFlag started);

// Starts the task unless one exists (a stop followed by a start between two passes keeps the
// same task).
void spawn_tracking_loop(TaskRuntime& tasks, SharedTracker tracker, LoopStartedFlag started);

}  // namespace dw
