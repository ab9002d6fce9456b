#include "core/task_runtime.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "core/signal_stack.h"

namespace dw {

namespace {

// Enough for the page's usual command and a background task at once; a burst beyond it starts
// threads that end with their task.
constexpr size_t kMaxParkedWorkers = 2;
constexpr const char* kParkedName = "idle-worker";

}  // namespace

// Outlives the runtime while a worker still finishes its last steps.
struct TaskRuntime::Shared {
  struct Task {
    std::string name;
    std::function<void(std::stop_token)> work;
  };

  // A worker thread: runs `task`, then waits parked for the next one while few others are.
  void work_on(TaskActivity* activity, Task task);

  std::mutex mutex;
  std::condition_variable ended;
  size_t live = 0;
  std::stop_source stop;

  std::condition_variable handed_over;
  std::deque<Task> waiting;  // handed to the parked workers, not taken yet
  size_t parked = 0;
  bool closing = false;  // the runtime is gone: parked workers end
};

void TaskRuntime::Shared::work_on(TaskActivity* activity, Task task) {
  AltSignalStack signal_stack;
  for (;;) {
    pthread_setname_np(pthread_self(), task.name.c_str());
    {
      TaskActivity::Scope scope(activity);
      task.work(stop.get_token());
      task.work = nullptr;  // what the task captured goes before it counts as ended
    }
    if (activity) activity->leave();
    std::unique_lock lock(mutex);
    if (--live == 0) ended.notify_all();
    if (closing || parked >= kMaxParkedWorkers) return;
    pthread_setname_np(pthread_self(), kParkedName);
    ++parked;
    handed_over.wait(lock, [this] { return !waiting.empty() || closing; });
    --parked;
    if (waiting.empty()) return;
    task = std::move(waiting.front());
    waiting.pop_front();
  }
}

TaskRuntime::TaskRuntime(TaskActivity* activity)
    : activity_(activity), shared_(std::make_shared<Shared>()) {}

TaskRuntime::~TaskRuntime() {
  request_stop();
  std::unique_lock lock(shared_->mutex);
  shared_->ended.wait(lock, [this] { return shared_->live == 0; });
  shared_->closing = true;
  shared_->handed_over.notify_all();
}

Result<void> TaskRuntime::spawn(std::string_view name, std::function<void()> work) {
  return start(name, [work = std::move(work)](std::stop_token) { work(); });
}

Result<void> TaskRuntime::spawn_long_lived(std::string_view name,
                                           std::function<void(std::stop_token)> work) {
  return start(name, std::move(work));
}

Result<void> TaskRuntime::start(std::string_view name, std::function<void(std::stop_token)> work) {
  Shared::Task task{std::string(name.substr(0, 15)), std::move(work)};
  // Counted before any worker can take it, so the count never dips while it is handed over.
  if (activity_) activity_->enter();
  {
    std::lock_guard lock(shared_->mutex);
    ++shared_->live;
    if (shared_->parked > shared_->waiting.size()) {
      shared_->waiting.push_back(std::move(task));
      shared_->handed_over.notify_one();
      return ok();
    }
  }
  try {
    std::thread([shared = shared_, activity = activity_, task = std::move(task)]() mutable {
      shared->work_on(activity, std::move(task));
    }).detach();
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
