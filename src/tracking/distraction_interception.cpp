#include "tracking/distraction_interception.h"

#include <fmt/format.h>

#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/log_targets.h"
#include "core/unicode_lower.h"
#include "core/uuid.h"
#include "platform/main_thread_request.h"
#include "platform/main_window.h"
#include "storage/focus_records.h"
#include "storage/statement.h"
#include "tracking/bounded_probe.h"

namespace dw {

namespace {

// What the rules are matched against: both sides lower-cased.
struct Subject {
  std::string app_id;
  std::string domain;  // empty when the application has none
};

bool rule_matches(const FocusRule& rule, const Subject& subject) {
  if (rule.match_type == "domain") {
    return !subject.domain.empty() &&
           subject.domain.find(unicode_lower(rule.pattern)) != std::string::npos;
  }
  if (rule.match_type == "process") {
    return subject.app_id.find(unicode_lower(rule.pattern)) != std::string::npos;
  }
  return false;
}

bool any_rule_matches(const std::vector<FocusRule>& rules, const Subject& subject) {
  for (const FocusRule& rule : rules) {
    if (rule_matches(rule, subject)) return true;
  }
  return false;
}

void notify_distraction(Platform& platform, const std::string& display_name) {
  platform.notifications().show_notification(Notification{
      .title = "Focus reminder · 专注提醒",
      .body = fmt::format("Return to focus — you switched to {}\n请回到专注状态（你切换到了 {}）",
                          display_name, display_name),
      .sound = std::nullopt,
  });
}

void emit_app_event(Platform& platform, std::string_view name, const std::string& display_name) {
  (void)platform.windows().emit_event(name, Json(display_name));
}

void perform_intercept_action(Tracker& tracker, Clock& clock, const std::string& display_name) {
  if (!tracker.platform) return;
  Platform& platform = *tracker.platform;
  switch (tracker.intercept_mode) {
    case FocusStrictness::Notify:
      break;
    case FocusStrictness::StealFocus:
      bring_main_window_to_front(platform);
      break;
    case FocusStrictness::Overlay:
      bring_main_window_to_front(platform);
      emit_app_event(platform, kDistractionInterceptEvent, display_name);
      break;
    case FocusStrictness::MinimizeOther:
      hide_frontmost_app(platform, clock);
      bring_main_window_to_front(platform);
      break;
  }
}

bool recorded_recently(const Tracker& tracker, const Subject& subject, const AppInfo& app,
                       Clock::MonoTime now) {
  if (!tracker.last_intercept) return false;
  const LastIntercept& last = *tracker.last_intercept;
  return last.app_id == app.app_id && last.domain == subject.domain &&
         std::chrono::duration_cast<std::chrono::seconds>(now - last.at) < kInterruptionQuietSpan;
}

Result<void> record_interruption(Database& db, const std::string& session_id, const AppInfo& app,
                                 const DateTime& at) {
  auto conn = db.lock();
  DW_CHECK(execute(conn,
                   "INSERT OR IGNORE INTO focus_interruptions "
                   "(id, session_id, app_id, app_display_name, interrupted_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5)",
                   new_uuid(), session_id, app.app_id, app.display_name, at));
  return {};
}

}  // namespace

void bring_main_window_to_front(Platform& platform) {
  Windows& windows = platform.windows();
  if (!windows.window_exists(kMainWindowLabel)) return;
  (void)windows.unminimize_window(kMainWindowLabel);
  (void)windows.show_window(kMainWindowLabel);
  (void)windows.focus_window(kMainWindowLabel);
}

void hide_frontmost_app(Platform& platform, Clock& clock) {
  FrontApps& apps = platform.front_apps();
  auto reply = request_here_or_on_main_thread<std::optional<FrontApp>>(
      apps.front_app_any_thread(), platform.main_thread(), clock, kHideFrontAppTimeout,
      [&apps] { return apps.front_app(); });
  if (!reply.answered() || !*reply.value) return;
  // Hiding talks to the display server, which may not answer: a thread of its own and a deadline.
  (void)run_bounded_probe<bool>(clock, [&apps, front = std::move(**reply.value)] {
    return apps.hide_app(front.name, front.pid).ok();
  });
}

void intercept_distraction(Tracker& tracker) {
  if (!tracker.current_app || !tracker.db) return;
  Clock& clock = tracker.clock ? *tracker.clock : system_clock();

  auto session = find_active_focus_session(*tracker.db);
  if (!session.ok() || !*session) return;
  auto rules = load_focus_rules(*tracker.db);
  if (!rules.ok()) return;

  const AppInfo& app = *tracker.current_app;
  const Subject subject{unicode_lower(app.app_id),
                        app.url_domain ? unicode_lower(*app.url_domain) : std::string()};
  if (any_rule_matches(rules->allow, subject) || !any_rule_matches(rules->block, subject)) {
    tracker.last_intercept.reset();
    return;
  }

  tracker.focus_streak_secs = 0;
  // On every pass that finds the distraction, not only on those that record it.
  perform_intercept_action(tracker, clock, app.display_name);

  const Clock::MonoTime now = clock.monotonic();
  if (recorded_recently(tracker, subject, app, now)) return;
  // Set before the row is written: a failing insert must not turn every pass into a notice.
  tracker.last_intercept = LastIntercept{app.app_id, subject.domain, now};
  if (auto r = record_interruption(*tracker.db, (*session)->id, app, clock.now()); !r.ok()) {
    log::warn(kTrackerLogTarget, "记录专注打断失败: {}", r.error());
  }
  if (!tracker.platform) return;
  emit_app_event(*tracker.platform, kDistractionDetectedEvent, app.display_name);
  notify_distraction(*tracker.platform, app.display_name);
}

}  // namespace dw
