#include "tracking/tracking_loop.h"

#include <chrono>

#include "core/log.h"
#include "core/log_targets.h"
#include "tracking/tracking_pass.h"

namespace dw {

void run_tracking_loop(std::stop_token stop, SharedTracker tracker, LoopStartedFlag started) {
  log::info(kShellLogTarget, "后台追踪循环已启动");
  for (;;) {
    Clock* clock = nullptr;
    uint64_t interval_ms = 0;
    {
      auto held = tracker->lock();
      if (!held->running || stop.stop_requested() || !held->clock) {
        started->exchange(false);
        break;
      }
      run_tracking_pass(*held);
      clock = held->clock;
      interval_ms = held->sample_interval_ms;
    }
    // A stop (shutdown) wakes the sleep; the next round sees it and ends.
    (void)clock->sleep_for(std::chrono::milliseconds(interval_ms), stop);
  }
  log::info(kShellLogTarget, "后台追踪循环已结束");
}

void spawn_tracking_loop(TaskRuntime& tasks, SharedTracker tracker, LoopStartedFlag started) {
  if (started->exchange(true)) return;
  auto spawned = tasks.spawn_long_lived("tracking-loop", [tracker, started](std::stop_token stop) {
    run_tracking_loop(std::move(stop), tracker, started);
  });
  if (!spawned.ok()) {
    started->store(false);
    log::error(kShellLogTarget, "Failed to start the tracking loop: {}", spawned.error());
  }
}

}  // namespace dw
