#include "core/private_dir.h"

#include <sys/stat.h>
#include <unistd.h>

namespace dw {

bool prepare_private_dir(const char* dir) {
  ::mkdir(dir, 0700);
  struct stat st {};
  if (::lstat(dir, &st) != 0) return false;
  // In a world-writable /tmp anyone could have made it first, or put a link there.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 0022) == 0;
}

}  // namespace dw
