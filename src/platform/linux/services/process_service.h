#pragma once
// Ending the program from the page, through the same orderly exit as the tray's quit (exit
// markers included), and restarting it: a new process with the same arguments, started once
// this one has ended and so let go of its single-instance lock and its database.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/services/operation.h"

namespace dw::desktop {

// Starts a waiter that runs `program` with `arguments` once this process has ended: it waits
// for a pipe whose writing end only this process holds, then for the process to be gone.
Result<void> start_after_this_process(const std::string& program,
                                      const std::vector<std::string>& arguments);

// This process's own program and arguments (without the program name).
Result<std::pair<std::string, std::vector<std::string>>> this_process_command();

class ProcessService {
 public:
  explicit ProcessService(std::function<void(std::optional<int32_t>)> request_exit)
      : request_exit_(std::move(request_exit)) {}

  void add_to(OperationTable& table);

 private:
  std::function<void(std::optional<int32_t>)> request_exit_;
};

}  // namespace dw::desktop
