#include "tracking/front_app_probe.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "core/unicode_lower.h"
#include "core/unicode_trim.h"
#include "platform/main_thread_request.h"
#include "tracking/app_identity.h"
#include "tracking/browser_names.h"
#include "tracking/browser_probe.h"
#include "tracking/log_values.h"
#include "tracking/page_filter.h"

namespace dw {

namespace {

std::optional<FrontApp> read_front_app(Platform& platform, Clock& clock) {
  log::info(kTrackerLogTarget, "[trace] dispatching frontmost_app_snapshot to main thread");
  FrontApps& apps = platform.front_apps();
  auto reply = request_here_or_on_main_thread<std::optional<FrontApp>>(
      apps.front_app_any_thread(), platform.main_thread(), clock, kFrontAppTimeout,
      [&apps] { return apps.front_app(); });
  switch (reply.status) {
    case MainThreadStatus::kAnswered:
      break;
    case MainThreadStatus::kDispatchFailed:
      log::warn(kTrackerLogTarget, "[trace] run_on_main_thread dispatch failed");
      return std::nullopt;
    case MainThreadStatus::kTimedOut:
    case MainThreadStatus::kDropped:
      log::warn(kTrackerLogTarget, "主线程读取前台应用超时/失败: {}", reply.reason());
      return std::nullopt;
  }
  std::optional<FrontApp> front = std::move(*reply.value);
  if (front && trim_unicode(front->name).empty()) front.reset();
  log::info(kTrackerLogTarget, "[trace] frontmost snapshot received app={} pid={}",
            optional_for_log(front ? std::optional<std::string>(front->name) : std::nullopt),
            optional_for_log(front ? std::optional<int64_t>(front->pid) : std::nullopt));
  return front;
}

}  // namespace

std::optional<AppInfo> get_active_window(Tracker& tracker) {
  log::info(kTrackerLogTarget, "[trace] get_active_window_x11 enter");
  if (!tracker.platform || !tracker.clock) return std::nullopt;
  std::optional<FrontApp> front = read_front_app(*tracker.platform, *tracker.clock);
  if (!front) return std::nullopt;
  std::optional<AppInfo> sample = sample_from_front_app(*front);
  if (!sample) return std::nullopt;

  const std::string lower_name = unicode_lower(front->name);
  const bool browser =
      is_browser_app(front->name, front->exe_path, front->desktop_id, front->window_class);
  log::info(kTrackerLogTarget, "[trace] frontmost resolved app={} pid={} is_browser={}",
            front->name, front->pid, browser);
  if (browser) {
    log::info(kTrackerLogTarget, "[trace] calling get_browser_context_x11 pid={}", front->pid);
    BrowserContext context =
        get_browser_context(*tracker.platform, *tracker.clock, lower_name, front->pid,
                            PageLogFilter{tracker.record_url, &tracker.blacklisted_domains});
    if (log::enabled(kTrackerLogTarget, log::Level::kInfo)) {
      const FilteredPage shown = filter_page(tracker.record_url, tracker.blacklisted_domains,
                                             context.domain, context.page_title);
      log::info(kTrackerLogTarget, "[trace] get_browser_context_x11 returned domain={} title={}",
                optional_for_log(shown.domain), optional_for_log(shown.title));
    }
    sample->url_domain = std::move(context.domain);
    sample->page_title = std::move(context.page_title);
  }
  return sample;
}

}  // namespace dw
