#include "app/tray_title.h"

#include <fmt/format.h>

#include "core/log.h"
#include "core/log_targets.h"

namespace dw {

std::string format_duration_short(uint64_t seconds) {
  if (seconds < 3600) return fmt::format("{}m", seconds / 60);
  return fmt::format("{}:{:02}", seconds / 3600, (seconds % 3600) / 60);
}

TrayTitle session_tray_title(const FocusSession& session, const DateTime& now,
                             std::string_view focus_label, std::string_view focus_remaining) {
  uint64_t elapsed = 0;
  if (auto started = parse_rfc3339(session.started_at); started.ok() && now > *started) {
    elapsed = static_cast<uint64_t>(now.seconds - started->seconds);
  }
  const uint64_t remaining = session.target_sec > elapsed ? session.target_sec - elapsed : 0;
  const std::string left = format_duration_short(remaining);
  return TrayTitle{fmt::format("{} {}", focus_label, left),
                   fmt::format("{}: {}", focus_remaining, left)};
}

TrayTitle today_tray_title(const TodayTotals& totals, std::string_view focus_label) {
  return TrayTitle{format_duration_short(totals.active_sec),
                   fmt::format("{}: {}", focus_label, format_duration_short(totals.focus_sec))};
}

bool post_tray_title(const TrayHandles& tray, TrayTitle title) {
  Platform* platform = tray.platform;
  auto posted =
      platform->main_thread().post([platform, items = tray.items, title = std::move(title)] {
        Tray& icon = platform->tray();
        if (icon.tray_exists(kTrayId)) (void)icon.set_tray_title(kTrayId, title.title);
        auto held = items->read();
        if (*held) (void)icon.set_tray_item_text((*held)->focus, title.focus_item);
      });
  // At debug level: the loop is gone only while the program exits, and a warning there would
  // be noise in every log whose quit meets a cycle.
  if (!posted.ok()) log::debug(kShellLogTarget, "主线程刷新托盘失败: {}", posted.error());
  return posted.ok();
}

TitleCycle refresh_tray_title_once(const TrayHandles& tray) {
  auto session = find_active_focus_session(*tray.db);
  const bool in_session = session.ok() && session->has_value();
  std::string focus_label;
  std::string focus_remaining;
  {
    auto labels = tray.labels->read();
    focus_label = labels->focus_label;
    focus_remaining = labels->focus_remaining;
  }
  const TrayTitle title =
      in_session ? session_tray_title(**session, tray.clock->now(), focus_label, focus_remaining)
                 : today_tray_title(get_today_totals(*tray.db, *tray.clock), focus_label);
  return TitleCycle{.in_session = in_session, .posted = post_tray_title(tray, title)};
}

void refresh_tray_title_task(std::stop_token stop, TrayHandles tray) {
  for (;;) {
    const TitleCycle cycle = refresh_tray_title_once(tray);
    if (!cycle.posted) return;
    if (!tray.clock->sleep_for(cycle.in_session ? kTitleEverySession : kTitleEveryOtherwise,
                               stop)) {
      return;
    }
  }
}

}  // namespace dw
