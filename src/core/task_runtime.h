#pragma once
// Where commands and background tasks run: every task on a thread of its own while it runs, so a
// command that waits for the tracker lock never holds up the others. A thread whose task ended
// waits for the next one (a few at most), so the page's steady commands start no thread each.

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string_view>

#include "core/result.h"
#include "core/task_activity.h"

namespace dw {

class TaskRuntime {
 public:
  // With an activity, every task is counted in it while it can run (see TaskActivity).
  explicit TaskRuntime(TaskActivity* activity = nullptr);
  // Asks long-lived tasks to stop and waits for every task to end; waiting threads then end.
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  // A task that runs to its end (a command). Fails only when no thread can be started.
  Result<void> spawn(std::string_view name, std::function<void()> work);
  // A task that runs until it is asked to stop: it should sleep on the token and return soon
  // after it fires.
  Result<void> spawn_long_lived(std::string_view name, std::function<void(std::stop_token)> work);

  void request_stop();
  // Waits until every task has ended; false when `limit` passed first.
  bool wait_all(std::chrono::nanoseconds limit);
  size_t live_tasks() const;
  TaskActivity* activity() const { return activity_; }

 private:
  struct Shared;
  Result<void> start(std::string_view name, std::function<void(std::stop_token)> work);

  TaskActivity* activity_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace dw
