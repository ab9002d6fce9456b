#include "core/task_runtime.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "core/signal_stack.h"

namespace dw {

// Outlives the runtime while a detached thread still finishes its last steps.
struct TaskRuntime::Shared {
  std::mutex mutex;
  std::condition_variable ended;
  size_t live = 0;
  std::stop_source stop;
};

TaskRuntime::TaskRuntime(TaskActivity* activity)
    : activity_(activity), shared_(std::make_shared<Shared>()) {}

TaskRuntime::~TaskRuntime() {
  request_stop();
  std::unique_lock lock(shared_->mutex);
  shared_->ended.wait(lock, [this] { return shared_->live == 0; });
}

Result<void> TaskRuntime::spawn(std::string_view name, std::function<void()> work) {
  return start(name, [work = std::move(work)](std::stop_token) { work(); });
}

Result<void> TaskRuntime::spawn_long_lived(std::string_view name,
                                           std::function<void(std::stop_token)> work) {
  return start(name, std::move(work));
}

Result<void> TaskRuntime::start(std::string_view name, std::function<void(std::stop_token)> work) {
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->live;
  }
  if (activity_) activity_->enter();
  auto shared = shared_;
  TaskActivity* activity = activity_;
  std::string thread_name(name.substr(0, 15));
  try {
    std::thread thread([shared, activity, thread_name, work = std::move(work)]() mutable {
      pthread_setname_np(pthread_self(), thread_name.c_str());
      {
        AltSignalStack signal_stack;
        TaskActivity::Scope scope(activity);
        work(shared->stop.get_token());
        work = nullptr;  // what the task captured goes before it counts as ended
      }
      if (activity) activity->leave();
      std::lock_guard lock(shared->mutex);
      if (--shared->live == 0) shared->ended.notify_all();
    });
    thread.detach();
  } catch (const std::system_error& e) {
    if (activity_) activity_->leave();
    std::lock_guard lock(shared_->mutex);
    if (--shared_->live == 0) shared_->ended.notify_all();
    return make_error(std::string("cannot start a thread: ") + e.what());
  }
  return ok();
}

void TaskRuntime::request_stop() { shared_->stop.request_stop(); }

bool TaskRuntime::wait_all(std::chrono::nanoseconds limit) {
  std::unique_lock lock(shared_->mutex);
  return shared_->ended.wait_for(lock, limit, [this] { return shared_->live == 0; });
}

size_t TaskRuntime::live_tasks() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->live;
}

}  // namespace dw
