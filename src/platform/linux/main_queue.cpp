#include "platform/linux/main_queue.h"

#include <glib.h>

#include <chrono>

namespace dw::desktop {

namespace {

// A burst of posted work yields to input and drawing after this long.
constexpr auto kBatchBudget = std::chrono::milliseconds(8);

}  // namespace

MainQueue::MainQueue() : main_id_(std::this_thread::get_id()) {}

MainQueue::~MainQueue() { close(); }

Result<void> MainQueue::post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  if (closed_) return make_error("the event loop is not running");
  queue_.push_back(std::move(work));
  schedule_locked();
  return ok();
}

Result<void> MainQueue::run_or_post(std::function<void()> work) {
  if (!on_main_thread()) return post(std::move(work));
  work();
  return ok();
}

// An idle source attached to the default context rather than g_main_context_invoke(): invoke
// runs the work on the calling thread when the context is not owned at that moment (before the
// loop starts, during setup), and at once when the caller is the main thread.
void MainQueue::schedule_locked() {
  if (source_id_ != 0) return;
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, &MainQueue::dispatch, this, nullptr);
  source_id_ = g_source_attach(source, nullptr);
  g_source_unref(source);
}

int MainQueue::dispatch(void* data) {
  auto* self = static_cast<MainQueue*>(data);
  const auto until = std::chrono::steady_clock::now() + kBatchBudget;
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard lock(self->mutex_);
      if (self->queue_.empty() || self->closed_) {
        self->source_id_ = 0;
        return G_SOURCE_REMOVE;
      }
      work = std::move(self->queue_.front());
      self->queue_.pop_front();
    }
    work();
    if (std::chrono::steady_clock::now() >= until) return G_SOURCE_CONTINUE;
  }
}

void MainQueue::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    if (source_id_ != 0) g_source_remove(source_id_);
    source_id_ = 0;
  }
}

}  // namespace dw::desktop
