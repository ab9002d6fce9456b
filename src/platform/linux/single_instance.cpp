#include "platform/linux/single_instance.h"

#include <errno.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace dw::desktop {

namespace {

constexpr std::string_view kLockName = "instance.lock";
constexpr std::string_view kSocketName = "instance.sock";
constexpr std::string_view kReopen = "reopen\n";
constexpr std::string_view kAnswer = "ok\n";
// The running instance answers once its loop runs, which can be after a slow setup.
constexpr auto kContactTimeout = std::chrono::seconds(10);
constexpr int kReadTimeoutMs = 500;

std::string error_text(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

Result<sockaddr_un> socket_address(const std::filesystem::path& dir) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = (dir / kSocketName).string();
  if (path.size() >= sizeof address.sun_path) return make_error("socket path too long: " + path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

bool wait_for(int fd, short events, int timeout_ms) {
  pollfd p{fd, events, 0};
  int n = 0;
  do {
    n = ::poll(&p, 1, timeout_ms);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & events) != 0;
}

}  // namespace

SingleInstance::~SingleInstance() {
  if (watch_ != 0) g_source_remove(watch_);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

Result<std::unique_ptr<SingleInstance>> SingleInstance::acquire(const std::filesystem::path& dir) {
  const std::string lock_path = (dir / kLockName).string();
  const int lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd < 0) return make_error(error_text(lock_path));
  if (::flock(lock_fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(lock_fd);
    if (err == EWOULDBLOCK) return std::unique_ptr<SingleInstance>();
    errno = err;
    return make_error(error_text(lock_path));
  }

  auto address = socket_address(dir);
  if (!address.ok()) {
    ::close(lock_fd);
    return std::move(address).take_error();
  }
  // Under the lock nobody else listens: a socket left there belongs to a run that ended.
  ::unlink(address->sun_path);
  const int listen_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd < 0 ||
      ::bind(listen_fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listen_fd, 8) != 0) {
    const std::string text = error_text(address->sun_path);
    if (listen_fd >= 0) ::close(listen_fd);
    ::close(lock_fd);
    return make_error(text);
  }
  return std::unique_ptr<SingleInstance>(new SingleInstance(lock_fd, listen_fd));
}

Result<void> SingleInstance::ask_to_reopen(const std::filesystem::path& dir) {
  auto address = socket_address(dir);
  if (!address.ok()) return std::move(address).take_error();
  // The running instance may be between taking its lock and listening: try for a while.
  const auto until = std::chrono::steady_clock::now() + kContactTimeout;
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return make_error(error_text("socket"));
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      const bool sent = ::send(fd, kReopen.data(), kReopen.size(), MSG_NOSIGNAL) ==
                        static_cast<ssize_t>(kReopen.size());
      char answer[8] = {};
      const int left_ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               until - std::chrono::steady_clock::now())
                                               .count());
      const bool answered = sent && wait_for(fd, POLLIN, std::max(left_ms, 1)) &&
                            ::recv(fd, answer, sizeof answer - 1, 0) > 0 &&
                            kAnswer == std::string_view(answer);
      ::close(fd);
      if (answered) return ok();
      return make_error("the running instance did not answer");
    }
    const std::string text = error_text(address->sun_path);
    ::close(fd);
    if (std::chrono::steady_clock::now() >= until) return make_error(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void SingleInstance::listen(std::function<void()> on_reopen) {
  on_reopen_ = std::move(on_reopen);
  if (watch_ == 0) {
    watch_ =
        g_unix_fd_add(listen_fd_, G_IO_IN,
                      reinterpret_cast<GUnixFDSourceFunc>(&SingleInstance::on_connection), this);
  }
}

int SingleInstance::on_connection(int fd, unsigned, void* data) {
  auto* self = static_cast<SingleInstance*>(data);
  for (;;) {
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;  // EAGAIN: none left
    char request[16] = {};
    // A client that connects and says nothing costs the loop at most this wait.
    const bool reopen = wait_for(client, POLLIN, kReadTimeoutMs) &&
                        ::recv(client, request, sizeof request - 1, 0) > 0 &&
                        kReopen == std::string_view(request);
    if (reopen) {
      (void)::send(client, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
    }
    ::close(client);
    if (reopen && self->on_reopen_) self->on_reopen_();
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace dw::desktop
