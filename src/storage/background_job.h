#pragma once
// At most one piece of work at a time on a thread of its own, which others can wait for: what
// the database prepares off its lock (event_totals.h). Stopped and joined on destruction.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

namespace dw {

class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // Starts `work` unless a piece runs already; true when it was started.
  bool start(std::function<void(std::stop_token)> work);
  // Returns once no piece runs.
  void wait();
  // Asks a running piece to stop and waits for it; nothing starts afterwards.
  void stop();

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool running_ = false;
  bool stopped_ = false;
  std::jthread thread_;
};

}  // namespace dw
