#pragma once
// The application in front, asked of the main thread (at most 500 ms) or read on the pass's own
// thread where the desktop allows it, as the sample a tracking pass records; a browser's sample
// carries its page's domain and title.

#include <chrono>
#include <optional>

#include "storage/app_records.h"
#include "tracking/tracker.h"

namespace dw {

inline constexpr std::chrono::milliseconds kFrontAppTimeout{500};

// Absent when nothing is in front, the name is blank, or no answer came in time.
std::optional<AppInfo> get_active_window(Tracker& tracker);

}  // namespace dw
