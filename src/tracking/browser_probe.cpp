#include "tracking/browser_probe.h"

#include "core/log.h"
#include "core/log_targets.h"
#include "platform/main_thread_request.h"
#include "tracking/extract_domain.h"
#include "tracking/log_values.h"
#include "tracking/page_filter.h"
#include "tracking/window_title.h"

namespace dw {

namespace {

const std::vector<std::string> kNoBlacklist;

}  // namespace

BrowserContext get_browser_context(Platform& platform, Clock& clock, std::string_view lower_name,
                                   int32_t pid, const PageLogFilter& shown) {
  BrowserPages& pages = platform.browser_pages();
  const bool here = pages.browser_page_any_thread();
  log::info(kUrlExtractorLogTarget,
            "[trace] get_browser_context_x11 enter app={} pid={} via_main={}", lower_name, pid,
            !here);
  const std::string name(lower_name);
  const Clock::MonoTime deadline = clock.monotonic() + kBrowserPageTimeout;
  auto reply = request_here_or_on_main_thread<std::optional<BrowserPage>>(
      here, platform.main_thread(), clock, kBrowserPageTimeout,
      [&pages, pid, name] { return pages.browser_page(pid, name); });
  std::optional<BrowserPage> page;
  switch (reply.status) {
    case MainThreadStatus::kAnswered:
      page = std::move(*reply.value);
      break;
    case MainThreadStatus::kDispatchFailed:
      log::warn(kUrlExtractorLogTarget, "[trace] browser-context main-thread dispatch failed");
      break;
    case MainThreadStatus::kTimedOut:
    case MainThreadStatus::kDropped:
      log::warn(kUrlExtractorLogTarget, "[trace] browser-context main-thread timeout: {}",
                reply.reason());
      break;
  }
  // Where the window tells only the title, the address comes through the accessibility
  // interface, off the main thread, within what is left of the same bound.
  if (page && !page->url) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock.monotonic());
    if (left.count() > 0) page->url = pages.page_address(pid, page->title.value_or(""), left);
  }
  const bool has_url = page && page->url;
  const bool has_title = page && page->title;
  log::info(kUrlExtractorLogTarget, "[trace] atspi_url has={} window_title has={}", has_url,
            has_title);

  BrowserContext context;
  if (has_url) context.domain = extract_domain(*page->url);
  if (has_title) context.page_title = clean_window_title(*page->title);

  if (!context.domain && !context.page_title) {
    log::warn(kUrlExtractorLogTarget,
              "X11 浏览器上下文: app={} pid={} source=atspi 仍未获取到域名/标题", lower_name, pid);
  } else if (log::enabled(kUrlExtractorLogTarget, log::Level::kInfo)) {
    const FilteredPage logged = filter_page(
        shown.record_url, shown.blacklisted_domains ? *shown.blacklisted_domains : kNoBlacklist,
        context.domain, context.page_title);
    log::info(kUrlExtractorLogTarget,
              "X11 浏览器上下文: app={} pid={} source=atspi domain={} title={}", lower_name, pid,
              optional_for_log(logged.domain), optional_for_log(logged.title));
  }
  return context;
}

}  // namespace dw
