#pragma once
// The tray title and the focus item's text: today's totals, or the focus session's remaining
// time while one runs, rewritten by an endless task.

#include <chrono>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "app/tray_handles.h"
#include "core/datetime.h"
#include "storage/focus_records.h"
#include "tracking/today_totals.h"

namespace dw {

inline constexpr std::chrono::seconds kTitleEverySession{5};
inline constexpr std::chrono::seconds kTitleEveryOtherwise{30};

// "12m" below an hour, else "h:mm"; seconds below a minute are dropped.
std::string format_duration_short(uint64_t seconds);

struct TrayTitle {
  std::string title;
  std::string focus_item;
};

// "{focusLabel} {remaining}" and "{focusRemaining}: {remaining}".
TrayTitle session_tray_title(const FocusSession& session, const DateTime& now,
                             std::string_view focus_label, std::string_view focus_remaining);
// The active time, and "{focusLabel}: {focus time}".
TrayTitle today_tray_title(const TodayTotals& totals, std::string_view focus_label);

// Hands the change to the main thread without waiting. False when the posting was refused, which
// happens only once the event loop has ended, that is while the program exits.
bool post_tray_title(const TrayHandles& tray, TrayTitle title);

struct TitleCycle {
  bool in_session = false;
  bool posted = true;
};
// One cycle: posts what the title shows now.
TitleCycle refresh_tray_title_once(const TrayHandles& tray);
// Cycles at once, then every 5 s during a focus session and every 30 s otherwise, until stopped
// or the event loop has ended.
void refresh_tray_title_task(std::stop_token stop, TrayHandles tray);

}  // namespace dw
