#pragma once
// A desktop probe that may block (an X request to a stuck server, say) run on a thread of its
// own, so the caller, who holds the tracker lock, waits for it only until a deadline. A probe that
// never returns costs one parked thread, never the tracker.

#include <chrono>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "platform/main_thread_request.h"

namespace dw {

// Starts each posted piece of work on a new detached thread, counted in the caller's task
// activity while it runs.
class ProbeThreadStarter final : public MainThread {
 public:
  Result<void> post(std::function<void()> work) override;
};

inline constexpr std::chrono::seconds kProbeDeadline{5};

template <class T>
std::optional<T> run_bounded_probe(Clock& clock, std::function<T()> probe,
                                   std::chrono::nanoseconds deadline = kProbeDeadline) {
  ProbeThreadStarter starter;
  auto reply = request_on_main_thread<T>(starter, clock, deadline, std::move(probe));
  if (!reply.answered()) return std::nullopt;
  return std::move(reply.value);
}

}  // namespace dw
