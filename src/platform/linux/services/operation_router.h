#pragma once
// Runs the operations that the access list let through: toolkit work on the main thread,
// blocking work on worker threads, so the main loop never waits for a file, the network or a
// daemon.

#include <string>
#include <vector>

#include "core/task_runtime.h"
#include "platform/linux/services/operation.h"

namespace dw::desktop {

class MainQueue;

class OperationRouter {
 public:
  OperationRouter(MainQueue& main, OperationTable table);

  // Main thread. An operation without a route is answered kNotOffered.
  void run(const std::string& name, const std::string& args_json, Reply reply);

  std::vector<std::string> names() const;

 private:
  MainQueue& main_;
  const OperationTable table_;
  TaskRuntime workers_;
};

}  // namespace dw::desktop
