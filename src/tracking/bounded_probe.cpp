#include "tracking/bounded_probe.h"

#include <string>
#include <system_error>
#include <thread>

#include "core/task_activity.h"

namespace dw {

Result<void> ProbeThreadStarter::post(std::function<void()> work) {
  TaskActivity* activity = TaskActivity::current();
  if (activity) activity->enter();
  try {
    std::thread([activity, work = std::move(work)]() mutable {
      {
        TaskActivity::Scope scope(activity);
        work();
        work = nullptr;
      }
      if (activity) activity->leave();
    }).detach();
  } catch (const std::system_error& e) {
    if (activity) activity->leave();
    return make_error(std::string("cannot start a probe thread: ") + e.what());
  }
  return ok();
}

}  // namespace dw
