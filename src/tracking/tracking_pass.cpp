#include "tracking/tracking_pass.h"

#include <algorithm>
#include <cstdlib>

#include "core/log.h"
#include "core/log_targets.h"
#include "storage/focus_records.h"
#include "storage/statement.h"
#include "tracking/app_icons.h"
#include "tracking/browser_names.h"
#include "tracking/distraction_interception.h"
#include "tracking/event_decision.h"
#include "tracking/front_app_probe.h"
#include "tracking/idle_probe.h"
#include "tracking/local_midnight.h"
#include "tracking/log_values.h"
#include "tracking/page_filter.h"
#include "tracking/streak_milestones.h"
#include "tracking/tracker_control.h"

namespace dw {

namespace {

constexpr int64_t kLogIntervalSecs = 60;
// Between two passes wall time and monotonic time move together, however slow a pass is. A gap
// between them beyond this means the machine was asleep (the monotonic clock stands still then)
// or the time was set.
constexpr int64_t kClockJumpSecs = 60;

std::optional<std::string> app_id_of(const std::optional<AppInfo>& app) {
  return app ? std::optional<std::string>(app->app_id) : std::nullopt;
}

bool once_a_minute_due(const std::optional<DateTime>& last, const DateTime& now) {
  return !last || now.seconds_since(*last) >= kLogIntervalSecs;
}

FilteredPage stored_page(const Tracker& t, const AppInfo& sample) {
  return filter_page(t.record_url, t.blacklisted_domains, sample.url_domain, sample.page_title);
}

void forget_current_app(Tracker& t) {
  t.current_app.reset();
  t.last_domain.reset();
  t.last_page_title.reset();
}

// No time is known between the last pass and this one: the open event already ends at the last
// pass, and the next sample starts afresh.
void forget_across_clock_jump(Tracker& t, const DateTime& now, Clock::MonoTime mono) {
  bool forget = false;
  if (t.last_sample_at && t.last_sample_mono) {
    const int64_t wall_secs = now.seconds_since(*t.last_sample_at);
    const int64_t mono_secs =
        std::chrono::duration_cast<std::chrono::seconds>(mono - *t.last_sample_mono).count();
    if (std::llabs(wall_secs - mono_secs) > kClockJumpSecs) {
      log::info(kTrackerLogTarget,
                "Clock jumped {}s between passes (sleep or time change); open event ends at the "
                "last sample",
                wall_secs - mono_secs);
      forget = true;
    }
  }
  // A smaller step back still must not end the open event before its last good end.
  if (!forget && clock_went_back(t, now)) {
    log::info(kTrackerLogTarget, "Clock went back; open event ends at the last sample");
    forget = true;
  }
  if (forget) {
    t.current_event.reset();
    forget_current_app(t);
    t.focus_streak_secs = 0;
    t.last_sample_at.reset();
  }
  t.last_sample_mono = mono;
}

void log_browser_result(Tracker& t, const AppInfo& sample, const DateTime& now) {
  if (!once_a_minute_due(t.last_browser_log_at, now)) return;
  t.last_browser_log_at = now;
  if (!sample.url_domain && !sample.page_title) {
    log::warn(kTrackerLogTarget,
              "浏览器上下文采集为空: app_id={} process_name={}。在 Linux "
              "上，这通常表示浏览器窗口没有可读的标题，且浏览器未通过 AT-SPI "
              "辅助技术接口提供页面地址。",
              sample.app_id, sample.process_name);
    return;
  }
  if (!log::enabled(kTrackerLogTarget, log::Level::kInfo)) return;
  const FilteredPage shown = stored_page(t, sample);
  log::info(kTrackerLogTarget,
            "浏览器上下文采集成功: app_id={} process_name={} domain={} page_title={}",
            sample.app_id, sample.process_name, optional_for_log(shown.domain),
            optional_for_log(shown.title));
}

void heartbeat(Tracker& t, const std::optional<AppInfo>& sample, bool is_idle, uint64_t idle_secs,
               const DateTime& now) {
  if (!once_a_minute_due(t.last_heartbeat_at, now)) return;
  t.last_heartbeat_at = now;
  if (!log::enabled(kTrackerLogTarget, log::Level::kInfo)) return;
  std::optional<std::string> session_id;
  if (auto session = find_active_focus_session(*t.db); session.ok() && *session) {
    session_id = (*session)->id;
  }
  const FilteredPage shown = sample ? stored_page(t, *sample) : FilteredPage{};
  log::info(kTrackerLogTarget,
            "追踪器心跳: tracking={} idle={} idle_secs={} current_app={} domain={} title={} "
            "focus_streak_sec={} active_focus_session={}",
            t.running, is_idle, idle_secs, optional_for_log(app_id_of(sample)),
            optional_for_log(shown.domain), optional_for_log(shown.title), t.focus_streak_secs,
            optional_for_log(session_id));
}

// Closes an event that began on an earlier local day at the latest midnight; the midnight, when
// it split.
std::optional<DateTime> split_at_midnight(Tracker& t, const DateTime& now) {
  if (!t.current_event) return std::nullopt;
  const Day today = local_day_of(now);
  if (!(local_day_of(t.current_event->ts_start) < today)) return std::nullopt;
  std::optional<DateTime> midnight = resolve_local_midnight(today);
  if (!midnight) {
    log::warn(kTrackerLogTarget, "Failed to resolve local midnight, falling back to now_utc");
    midnight = now;
  }
  // Where the zone's day changes run backwards, midnight may not lie between the two; neither
  // the closed event nor the new one may end before it starts.
  midnight = std::max(std::min(*midnight, now), t.current_event->ts_start);
  if (auto r = update_event_end(*t.db, t.current_event->id, *midnight); !r.ok()) {
    log::error(kTrackerLogTarget, "Failed to split event at midnight: {}", r.error());
  }
  t.current_event.reset();
  return midnight;
}

Result<void> upsert_app(Database& db, const AppInfo& app) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT INTO apps (app_id, process_name, display_name, icon_path, bundle_id, "
                   "bundle_path, exe_path, desktop_id) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) "
                   "ON CONFLICT(app_id) DO UPDATE SET process_name = excluded.process_name, "
                   "display_name = excluded.display_name, "
                   "icon_path = COALESCE(excluded.icon_path, apps.icon_path), "
                   "bundle_id = COALESCE(excluded.bundle_id, apps.bundle_id), "
                   "bundle_path = COALESCE(excluded.bundle_path, apps.bundle_path), "
                   "exe_path = COALESCE(excluded.exe_path, apps.exe_path), "
                   "desktop_id = COALESCE(excluded.desktop_id, apps.desktop_id)",
                   app.app_id, app.process_name, app.display_name, app.icon_path, app.bundle_id,
                   app.bundle_path, app.exe_path, app.desktop_id));
  return ok();
}

// After a split the new event covers the time since midnight; otherwise it starts now.
ActivityEvent new_event(const Tracker& t, std::string app_id, bool idle,
                        const std::optional<DateTime>& split_at, const DateTime& now) {
  if (!split_at) return new_activity_event(std::move(app_id), idle, *t.clock);
  ActivityEvent event = new_activity_event_at(std::move(app_id), idle, *split_at);
  event.ts_end = now;
  return event;
}

void open_app_event(Tracker& t, AppInfo app, const FilteredPage& page, bool is_idle,
                    const std::optional<DateTime>& split_at, const DateTime& now) {
  if (!app.icon_path) {
    log::info(kTrackerLogTarget, "[trace] get_app_icon enter app_id={}", app.app_id);
    app.icon_path = get_app_icon(*t.platform, *t.clock, t.app_data_dir, app);
    log::info(kTrackerLogTarget, "[trace] get_app_icon exit app_id={} has_path={}", app.app_id,
              app.icon_path.has_value());
  }
  if (auto r = upsert_app(*t.db, app); !r.ok()) {
    log::error(kTrackerLogTarget, "Failed to upsert app '{}': {}", app.app_id, r.error());
  }
  ActivityEvent event = new_event(t, app.app_id, is_idle, split_at, now);
  event.url_domain = page.domain;
  event.page_title = page.title;
  if (auto r = insert_activity_event(*t.db, event); !r.ok()) {
    log::error(kTrackerLogTarget, "Failed to insert event for app '{}': {}", app.app_id, r.error());
    // No open event without a row: the next pass sees a new application and tries again.
    t.current_event.reset();
    forget_current_app(t);
    return;
  }
  t.last_domain = page.domain;
  t.last_page_title = page.title;
  t.current_event = std::move(event);
  t.current_app = std::move(app);
}

void open_idle_event(Tracker& t, const std::optional<DateTime>& split_at, const DateTime& now) {
  ActivityEvent event = new_event(t, t.current_app->app_id, true, split_at, now);
  if (auto r = insert_activity_event(*t.db, event); !r.ok()) {
    log::error(kTrackerLogTarget, "Failed to insert idle event: {}", r.error());
    // No open event: the next idle pass tries again, or the application back in front opens its
    // own event.
    t.current_event.reset();
    return;
  }
  t.current_event = std::move(event);
}

void switch_events(Tracker& t, const std::optional<AppInfo>& sample, const FilteredPage& page,
                   bool is_idle, const EventDecision& decision, bool page_differs,
                   const std::optional<DateTime>& split_at, const DateTime& now) {
  log::info(kTrackerLogTarget,
            "追踪器状态切换: should_create_new={} idle={} current_app={} next_app={} "
            "browser_context_changed={}",
            decision.should_create_new, is_idle, optional_for_log(app_id_of(t.current_app)),
            optional_for_log(app_id_of(sample)), page_differs);
  if (!sample && !is_idle && t.current_event && t.current_event->idle) {
    // Active with nothing in front: the idle event ends at its last idle pass, where its row
    // already ends, and nothing is charged until an application is in front again.
    t.current_event.reset();
    forget_current_app(t);
    return;
  }
  if (t.current_event) {
    if (auto r = update_event_end(*t.db, t.current_event->id, now); !r.ok()) {
      log::error(kTrackerLogTarget, "Failed to update event end on app switch: {}", r.error());
    }
  }
  if (sample) {
    open_app_event(t, *sample, page, is_idle, split_at, now);
  } else if (!is_idle) {
    // Nothing in front while the user is active: the open event keeps growing.
    forget_current_app(t);
  } else if (t.current_app) {
    open_idle_event(t, split_at, now);
  } else {
    // Idle with nothing in front and no application to charge it to: the event ended now, when
    // the idleness was first seen; nothing grows until something is in front again.
    t.current_event.reset();
  }
}

// The open event's row is gone (the data was cleared meanwhile): tracking goes on with a new
// event for what is in front now, or for the idle time of the last application. With neither,
// nothing is charged until something is in front again.
void reopen_lost_event(Tracker& t, const std::optional<AppInfo>& sample, const FilteredPage& page,
                       bool is_idle, const std::optional<DateTime>& split_at, const DateTime& now) {
  log::info(kTrackerLogTarget, "Open event {} is no longer stored; starting a new one",
            t.current_event->id);
  t.current_event.reset();
  if (sample) {
    open_app_event(t, *sample, page, is_idle, split_at, now);
  } else if (t.current_app) {
    // The application's row may be gone too: the new event needs it.
    if (auto r = upsert_app(*t.db, *t.current_app); !r.ok()) {
      log::error(kTrackerLogTarget, "Failed to upsert app '{}': {}", t.current_app->app_id,
                 r.error());
    }
    open_idle_event(t, split_at, now);
  }
}

void record_events(Tracker& t, const std::optional<AppInfo>& sample, bool is_idle,
                   const std::optional<DateTime>& split_at, const DateTime& now) {
  const FilteredPage page = sample ? stored_page(t, *sample) : FilteredPage{};
  const std::optional<ActivityEvent>& event = t.current_event;
  PassFacts facts;
  facts.has_sample = sample.has_value();
  facts.has_current_app = t.current_app.has_value();
  facts.has_event = event.has_value();
  facts.split = split_at.has_value();
  facts.app_differs = sample && t.current_app && sample->app_id != t.current_app->app_id;
  facts.page_differs = sample && (page.domain != t.last_domain || page.title != t.last_page_title);
  facts.is_idle = is_idle;
  facts.event_idle = event && event->idle;
  facts.event_is_idle_of_current_app =
      event && t.current_app && event->idle && event->app_id == t.current_app->app_id;

  const EventDecision decision = decide_event_action(facts);
  switch (decision.action) {
    case EventAction::kNothing:
      return;
    case EventAction::kExtend: {
      auto extended = update_event_end(*t.db, event->id, now);
      if (!extended.ok()) {
        log::error(kTrackerLogTarget, "Failed to update event end time: {}", extended.error());
      } else if (!*extended) {
        reopen_lost_event(t, sample, page, is_idle, split_at, now);
      }
      return;
    }
    case EventAction::kSwitch:
      switch_events(t, sample, page, is_idle, decision, facts.page_differs, split_at, now);
      return;
  }
}

// The focus rules see the page in front now. A new page opens no event when pages are not
// recorded (or both are blacklisted), so the current application would keep the page that
// opened its event.
void follow_sample_page(Tracker& t, const std::optional<AppInfo>& sample) {
  if (!sample || !t.current_app || t.current_app->app_id != sample->app_id) return;
  t.current_app->url_domain = sample->url_domain;
  t.current_app->page_title = sample->page_title;
}

// The streak of continuous active use and its milestones; false while a break runs, which also
// skips the interception step.
bool count_streak(Tracker& t, bool is_idle, const DateTime& now) {
  uint64_t dt = 0;
  if (t.last_sample_at) {
    const int64_t since = now.seconds_since(*t.last_sample_at);
    if (since > 0) dt = static_cast<uint64_t>(since);
  }
  t.last_sample_at = now;
  if (t.break_until) {
    if (t.clock->monotonic() < *t.break_until) {
      t.focus_streak_secs = 0;
      return false;
    }
    t.break_until.reset();
  }
  if (is_idle) {
    t.focus_streak_secs = 0;
    return true;
  }
  t.focus_streak_secs =
      t.focus_streak_secs > UINT64_MAX - dt ? UINT64_MAX : t.focus_streak_secs + dt;
  const uint64_t step = std::max<uint64_t>(1, t.sample_interval_ms / 1000);
  for (const MilestoneKind& kind : kMilestoneKinds) {
    if (milestone_due(kind, t.focus_streak_secs, step)) {
      raise_milestone(*t.db, kind, t.clock->now(), t.focus_streak_secs);
    }
  }
  return true;
}

}  // namespace

void run_tracking_pass(Tracker& t) {
  if (!t.platform || !t.clock || !t.db) return;
  log::info(kTrackerLogTarget, "[trace] sample enter");
  const std::optional<AppInfo> sample = get_active_window(t);
  log::info(kTrackerLogTarget, "[trace] sample got_window app_id={} pid_ok={}",
            optional_for_log(app_id_of(sample)), sample.has_value());
  const uint64_t idle_secs = get_idle_seconds(*t.platform, *t.clock);
  log::info(kTrackerLogTarget, "[trace] sample got_idle idle_secs={}", idle_secs);
  const bool is_idle = idle_secs >= t.idle_threshold_secs;
  const DateTime now = t.clock->now();
  forget_across_clock_jump(t, now, t.clock->monotonic());

  if (sample && is_browser_app(sample->process_name, sample->exe_path, sample->desktop_id)) {
    log_browser_result(t, *sample, now);
  }
  heartbeat(t, sample, is_idle, idle_secs, now);
  const std::optional<DateTime> split_at = split_at_midnight(t, now);
  record_events(t, sample, is_idle, split_at, now);
  follow_sample_page(t, sample);
  if (count_streak(t, is_idle, now)) intercept_distraction(t);
  log::info(kTrackerLogTarget, "[trace] sample exit");
}

}  // namespace dw
