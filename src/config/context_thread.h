#pragma once
// Builds the application context on a thread of its own with an 8 MiB stack, as start-up does
// before the application exists.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

#include "config/app_context.h"
#include "config/embedded_assets.h"
#include "core/result.h"

namespace dw {

inline constexpr std::size_t kContextThreadStackBytes = 8 * 1024 * 1024;

// Shared by the starting thread and the context thread; whichever lets go last frees it.
struct ContextSlot {
  std::mutex mutex;
  std::condition_variable filled;
  std::optional<Result<AppContext>> value;
};

// The context thread's body: builds the context and stores it in the slot, replacing any value.
void run_context_thread(const EmbeddedAssets& assets, const std::shared_ptr<ContextSlot>& slot);

// Starts the thread, waits for it (at most `deadline`) and takes the context out of the slot.
// "unable to create thread with 8MiB stack: <system error>" when the thread cannot start.
Result<AppContext> build_context_on_thread(
    const EmbeddedAssets& assets, std::chrono::milliseconds deadline = std::chrono::seconds(30));

}  // namespace dw
