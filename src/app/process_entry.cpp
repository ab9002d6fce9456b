#include "app/process_entry.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace dw {

void prepare_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one that is missing.
    if (::open("/dev/null", O_RDWR) != fd) std::abort();
  }
  ::signal(SIGPIPE, SIG_IGN);
  pthread_setname_np(pthread_self(), std::string(kMainThreadName).c_str());
}

bool has_start_hidden_flag(std::span<const std::string_view> args) {
  return std::find(args.begin(), args.end(), kStartHiddenArgument) != args.end();
}

}  // namespace dw
