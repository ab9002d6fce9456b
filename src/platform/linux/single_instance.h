#pragma once
// One running program per user session. The first start holds a lock in the private runtime
// folder and listens on a socket beside it; a later start finds the lock taken, asks the running
// one to come to the front and ends without touching the log or the exit markers.

#include <filesystem>
#include <functional>
#include <memory>

#include "core/result.h"

namespace dw::desktop {

class SingleInstance {
 public:
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // The lock of this session in `dir`: the first instance, or none when one is running already.
  static Result<std::unique_ptr<SingleInstance>> acquire(const std::filesystem::path& dir);
  // Asks the running instance in `dir` to show its window; waits for its answer at most a
  // couple of seconds.
  static Result<void> ask_to_reopen(const std::filesystem::path& dir);

  // Calls `on_reopen` on the main loop for every later start. Main thread, once the loop exists.
  void listen(std::function<void()> on_reopen);

 private:
  SingleInstance(int lock_fd, int listen_fd) : lock_fd_(lock_fd), listen_fd_(listen_fd) {}
  static int on_connection(int fd, unsigned condition, void* self);

  int lock_fd_ = -1;
  int listen_fd_ = -1;
  unsigned watch_ = 0;
  std::function<void()> on_reopen_;
};

}  // namespace dw::desktop
