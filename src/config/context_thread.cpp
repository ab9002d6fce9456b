#include "config/context_thread.h"

#include <fmt/format.h>
#include <pthread.h>

#include <cerrno>
#include <system_error>

namespace dw {

namespace {

struct ThreadStart {
  EmbeddedAssets assets;
  std::shared_ptr<ContextSlot> slot;
};

// noexcept: a failure here (an allocation) ends the process rather than unwinding into libc.
void* context_thread_main(void* raw) noexcept {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  pthread_setname_np(pthread_self(), "build-context");
  run_context_thread(start->assets, start->slot);
  return nullptr;
}

std::string system_error_text(int error) {
  return fmt::format("{} (os error {})", std::system_category().message(error), error);
}

}  // namespace

void run_context_thread(const EmbeddedAssets& assets, const std::shared_ptr<ContextSlot>& slot) {
  Result<AppContext> context = build_context(assets);
  std::lock_guard lock(slot->mutex);
  slot->value.reset();
  slot->value.emplace(std::move(context));
  slot->filled.notify_all();
}

Result<AppContext> build_context_on_thread(const EmbeddedAssets& assets,
                                           std::chrono::milliseconds deadline) {
  auto slot = std::make_shared<ContextSlot>();
  pthread_attr_t attr;
  if (int rc = pthread_attr_init(&attr); rc != 0) {
    return make_error(
        fmt::format("unable to create thread with 8MiB stack: {}", system_error_text(rc)));
  }
  int rc = pthread_attr_setstacksize(&attr, kContextThreadStackBytes);
  pthread_t thread{};
  auto start = std::make_unique<ThreadStart>(ThreadStart{assets, slot});
  if (rc == 0) rc = pthread_create(&thread, &attr, &context_thread_main, start.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    return make_error(
        fmt::format("unable to create thread with 8MiB stack: {}", system_error_text(rc)));
  }
  start.release();  // the thread owns it now

  // Waited for through the slot rather than a timed join: a join the thread sanitizer cannot
  // see leaves it believing the thread alive, and it stops the process when the thread's id comes
  // back. Once the slot is filled the thread only returns, so the join after it is immediate.
  {
    std::unique_lock lock(slot->mutex);
    if (!slot->filled.wait_for(lock, deadline, [&slot] { return slot->value.has_value(); })) {
      lock.unlock();
      // The thread keeps its own reference to the slot, so letting it run on is safe.
      pthread_detach(thread);
      return make_error(fmt::format("building the application context did not finish: {}",
                                    system_error_text(ETIMEDOUT)));
    }
  }
  pthread_join(thread, nullptr);
  std::lock_guard lock(slot->mutex);
  if (!slot->value) return make_error("the context thread ended without a context");
  Result<AppContext> context = std::move(*slot->value);
  slot->value.reset();
  return context;
}

}  // namespace dw
