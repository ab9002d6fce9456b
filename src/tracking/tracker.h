#pragma once
// The in-memory state of activity tracking: one per process, behind the tracker lock, shared by
// the tracking loop and the commands. Nothing here is persisted.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/datetime.h"
#include "storage/app_records.h"
#include "storage/database.h"
#include "storage/settings.h"

namespace dw {

class Platform;

// The last distraction recorded as an interruption.
struct LastIntercept {
  std::string app_id;
  std::string domain;  // lower-cased; empty when the application had none
  Clock::MonoTime at;
};

struct Tracker {
  Platform* platform = nullptr;  // the running application's desktop
  Clock* clock = nullptr;        // sleeps of the main-thread requests go through it too
  std::filesystem::path app_data_dir;
  DatabasePtr db;

  bool running = false;
  std::optional<DateTime> started_at;

  // Copies of the settings the loop works with.
  uint64_t idle_threshold_secs = 180;
  uint64_t sample_interval_ms = 2000;
  bool record_url = true;
  std::vector<std::string> blacklisted_domains;
  FocusStrictness intercept_mode = FocusStrictness::MinimizeOther;

  // The open event, the application of the sample that opened it (with the unfiltered domain
  // and title of its latest sample, which the focus rules see), and the domain and title stored
  // with the event.
  std::optional<ActivityEvent> current_event;
  std::optional<AppInfo> current_app;
  std::optional<std::string> last_domain;
  std::optional<std::string> last_page_title;

  uint64_t focus_streak_secs = 0;
  std::optional<DateTime> last_sample_at;
  // The monotonic reading of the previous pass: a wall-clock jump beyond it means the machine
  // slept (the monotonic clock stands still in suspend) or the time was changed.
  std::optional<Clock::MonoTime> last_sample_mono;
  std::optional<DateTime> last_heartbeat_at;
  std::optional<DateTime> last_browser_log_at;
  std::optional<LastIntercept> last_intercept;
  std::optional<Clock::MonoTime> break_until;
};

}  // namespace dw
