#include "platform/linux/page_address_helper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/linux/page_address_protocol.h"

extern char** environ;

namespace dw::desktop {

namespace {

constexpr std::chrono::seconds kRestartPause{30};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

std::filesystem::path page_address_helper_path() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "dayweaver-page-address";
  return self.parent_path() / "dayweaver-page-address";
}

PageAddressHelper::PageAddressHelper(std::filesystem::path program)
    : program_(std::move(program)) {}

PageAddressHelper::~PageAddressHelper() {
  std::lock_guard lock(mutex_);
  stop_locked();
}

bool PageAddressHelper::start_locked() {
  if (child_ > 0) return true;
  const auto now = std::chrono::steady_clock::now();
  if (last_start_ && now - *last_start_ < kRestartPause) return false;
  last_start_ = now;

  int request_pipe[2];
  int answer_pipe[2];
  if (::pipe2(request_pipe, O_CLOEXEC) != 0) return false;
  if (::pipe2(answer_pipe, O_CLOEXEC) != 0) {
    ::close(request_pipe[0]);
    ::close(request_pipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, request_pipe[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, answer_pipe[1], STDOUT_FILENO);
  std::string path = program_.string();
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(request_pipe[0]);
  ::close(answer_pipe[1]);
  if (failed != 0) {
    ::close(request_pipe[1]);
    ::close(answer_pipe[0]);
    return false;
  }
  child_ = pid;
  to_helper_ = request_pipe[1];
  from_helper_ = answer_pipe[0];
  ::fcntl(to_helper_, F_SETFL, O_NONBLOCK);
  ::fcntl(from_helper_, F_SETFL, O_NONBLOCK);
  buffer_.clear();
  pending_.reset();
  return true;
}

void PageAddressHelper::stop_locked() {
  close_fd(to_helper_);
  close_fd(from_helper_);
  if (child_ > 0) {
    // Its input is closed, so it ends by itself; a helper stuck in a call is told to go.
    ::kill(child_, SIGTERM);
    ::waitpid(child_, nullptr, 0);
  }
  child_ = -1;
  pending_.reset();
  buffer_.clear();
}

bool PageAddressHelper::await_locked(std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
      auto answer = decode_answer(std::string_view(buffer_).substr(0, end + 1));
      buffer_.erase(0, end + 1);
      if (answer && pending_ && answer->number == *pending_) {
        pending_.reset();
        answer_ = std::move(answer->address);
        return true;
      }
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd fd{from_helper_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;  // out of time
    char chunk[4096];
    const ssize_t n = ::read(from_helper_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
      stop_locked();  // the helper ended
      return false;
    }
  }
}

std::optional<std::string> PageAddressHelper::page_address(int32_t pid,
                                                           std::string_view window_title,
                                                           std::chrono::milliseconds within) {
  std::unique_lock lock(mutex_, std::try_to_lock);
  if (!lock.owns_lock()) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + within;
  // An earlier request that ran out of time: its answer comes first, or the helper is still busy.
  if (pending_ && !await_locked(std::chrono::steady_clock::now())) return std::nullopt;
  if (!start_locked()) return std::nullopt;

  const uint64_t number = next_number_++;
  const std::string line = encode_request({number, pid, std::string(window_title)});
  if (::write(to_helper_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
    stop_locked();
    return std::nullopt;
  }
  pending_ = number;
  if (!await_locked(deadline)) return std::nullopt;
  return std::move(answer_);
}

}  // namespace dw::desktop
