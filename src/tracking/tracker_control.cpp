#include "tracking/tracker_control.h"

#include <algorithm>

#include "core/log.h"
#include "core/log_targets.h"
#include "storage/app_records.h"

namespace dw {

void start_tracker(Tracker& tracker) {
  if (tracker.running) return;
  tracker.running = true;
  tracker.started_at = tracker.clock->now();
  apply_settings_to_tracker(tracker, load_settings(*tracker.db));
  tracker.current_app.reset();
  tracker.last_domain.reset();
  tracker.last_page_title.reset();
  log::info(kTrackerLogTarget, "追踪器已启动");
}

void stop_tracker(Tracker& tracker) {
  tracker.running = false;
  tracker.started_at.reset();
  const DateTime now = tracker.clock->now();
  if (tracker.current_event && !clock_went_back(tracker, now)) {
    if (auto r = update_event_end(*tracker.db, tracker.current_event->id, now); !r.ok()) {
      log::error(kTrackerLogTarget, "Failed to update event end on stop: {}", r.error());
    }
  }
  tracker.current_event.reset();
  tracker.focus_streak_secs = 0;
  tracker.last_sample_at.reset();
  tracker.last_sample_mono.reset();
  log::info(kTrackerLogTarget, "追踪器已停止");
}

bool clock_went_back(const Tracker& tracker, const DateTime& now) {
  if (!tracker.current_event) return false;
  return now < tracker.current_event->ts_start ||
         (tracker.last_sample_at && now < *tracker.last_sample_at);
}

void apply_settings_to_tracker(Tracker& tracker, const Settings& settings) {
  tracker.idle_threshold_secs = std::min(settings.idle_threshold_seconds, kMaxIdleThresholdSecs);
  tracker.sample_interval_ms =
      std::clamp(settings.sample_interval_ms, kMinSampleIntervalMs, kMaxSampleIntervalMs);
  tracker.record_url = settings.record_url;
  tracker.blacklisted_domains = settings.blacklisted_domains;
  tracker.intercept_mode = settings.focus_strictness;
}

}  // namespace dw
