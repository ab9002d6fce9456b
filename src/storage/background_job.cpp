#include "storage/background_job.h"

namespace dw {

BackgroundJob::~BackgroundJob() { stop(); }

void BackgroundJob::stop() {
  std::jthread thread;
  {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    thread = std::move(thread_);
  }
  // The piece takes the mutex as it ends: joined outside it.
  if (thread.joinable()) {
    thread.request_stop();
    thread.join();
  }
}

bool BackgroundJob::start(std::function<void(std::stop_token)> work) {
  std::lock_guard lock(mutex_);
  if (running_ || stopped_) return false;
  running_ = true;
  if (thread_.joinable()) thread_.join();  // the last piece has ended, or is ending
  thread_ = std::jthread([this, work = std::move(work)](std::stop_token stop) {
    work(stop);
    std::lock_guard lock(mutex_);
    running_ = false;
    done_.notify_all();
  });
  return true;
}

void BackgroundJob::wait() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return !running_; });
}

}  // namespace dw
