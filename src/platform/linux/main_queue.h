#pragma once
// Work posted to the GTK main thread, run in posting order from the default main context.

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/platform.h"

namespace dw::desktop {

class MainQueue final : public MainThread {
 public:
  // The thread that constructs the queue is the main thread.
  MainQueue();
  ~MainQueue() override;
  MainQueue(const MainQueue&) = delete;
  MainQueue& operator=(const MainQueue&) = delete;

  Result<void> post(std::function<void()> work) override;

  bool on_main_thread() const { return std::this_thread::get_id() == main_id_; }
  // Runs `work` now when called on the main thread, else posts it.
  Result<void> run_or_post(std::function<void()> work);

  // The loop has ended: queued work is dropped unrun and posting fails from now on.
  void close();

 private:
  static int dispatch(void* self);
  void schedule_locked();

  const std::thread::id main_id_;
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  unsigned source_id_ = 0;  // the idle source while work is waiting
  bool closed_ = false;
};

}  // namespace dw::desktop
